#include "controls/help_overlay.h"

#include "controls/overlay_camera.h"

#include <osg/Geode>
#include <osgText/Text>

static const char* const helpLines[] = {
    "Buttons     (shifted: bit 7 held)",
    "pad         orbit      pan",
    "+  -        zoom       one step",
    "Space       home view",
    "L           lighting   statistics",
    "M           turntable  back faces",
    "P           polygons   textures",
    "Tab         this help  home view",
    "Return      screenshot",
    "Escape      quit",
};

static osg::ref_ptr<osg::Group> HelpPage(int width, int height)
{
    osg::ref_ptr<osg::Geode> lines = new osg::Geode;
    const float size = 12, left = 8, top = height - 8 - size;
    float y = top;
    for (const char* line : helpLines) {
        osg::ref_ptr<osgText::Text> text = new osgText::Text;
        text->setCharacterSize(size);
        text->setPosition(osg::Vec3(left, y, 0));
        text->setColor(osg::Vec4(1, 1, 0.6f, 1));
        text->setText(line);
        PrepareOverlayText(*text);
        lines->addDrawable(text);
        y -= size + 3;
    }
    osg::ref_ptr<osg::Group> page = new osg::Group;
    page->addChild(MakeOverlayPanel(left - 4, y + size - 1, width - 4, top + size + 4));
    page->addChild(lines);
    return page;
}

HelpOverlay::HelpOverlay(osgViewer::Viewer& viewer, int width, int height)
    : viewer_(viewer), width_(width), height_(height)
{
}

bool HelpOverlay::handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter&)
{
    if (event.getEventType() != osgGA::GUIEventAdapter::KEYDOWN || (event.getKey() != '\t' && event.getKey() != 'h'))
        return false;
    const bool shown = !camera_ || camera_->getNodeMask() == 0;
    if (!camera_) {
        camera_ = MakeOverlayCamera(width_, height_);
        camera_->addChild(HelpPage(width_, height_));
        viewer_.addSlave(camera_.get(), false);
    }
    ShowOverlay(*camera_, viewer_.getCamera()->getGraphicsContext(), shown);
    return true;
}
