#include "controls/help_overlay.h"

#include "controls/bindings.h"
#include "controls/overlay_camera.h"

#include <cstring>
#include <string>
#include <vector>

#include <osg/Geode>
#include <osgText/Text>

// The text and a space at least, up to the width.
static std::string Padded(const std::string& text, size_t width)
{
    return text + std::string(text.size() < width ? width - text.size() : 1, ' ');
}

// The handheld's buttons, one a line: what each does alone and with the shift button held.
static std::vector<std::string> HelpLines()
{
    std::vector<std::string> lines = {Padded("Button", 8) + Padded("alone", 12) + shiftButton + " held"};
    for (int i = 0; i < bindingCount; ++i) {
        const Binding& binding = bindings[i];
        if (!*binding.button || binding.shift == SHIFTED || !binding.keys[0])
            continue;
        std::string line = Padded(binding.button, 8) + Padded(BindingAction(binding), 12);
        for (int j = 0; j < bindingCount; ++j)
            if (bindings[j].shift == SHIFTED && strcmp(bindings[j].button, binding.button) == 0 && bindings[j].action)
                line += bindings[j].action;
        lines.push_back(line);
    }
    return lines;
}

static osg::ref_ptr<osg::Group> HelpPage(int width, int height)
{
    osg::ref_ptr<osg::Geode> lines = new osg::Geode;
    const float size = 12, left = 8, top = height - 8 - size;
    float y = top;
    for (const std::string& line : HelpLines()) {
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
