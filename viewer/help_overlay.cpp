/*
 * Draws a list of key hints over the scene through a slave camera of its own. The constructor adds
 * that camera hidden, with a node mask of 0; a key press then toggles the mask, and the first one
 * also builds the text. The height given at construction is kept for that later build.
 */
#include "viewer/help_overlay.h"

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

// The text is made when first shown: until then the hidden overlay costs no font, glyph
// textures or text shaders, which the first frame would otherwise compile.
static osg::ref_ptr<osg::Geode> HelpLines(int height)
{
    osg::ref_ptr<osg::Geode> lines = new osg::Geode;
    // The projection has y upwards from the bottom: at height 240 the first line sits at 240 - 8 -
    // 12 = 220, and each next one 15 lower, so the tenth is at 85.
    const float size = 12, left = 8, top = height - 8 - size;
    float y = top;
    for (const char* line : helpLines) {
        osg::ref_ptr<osgText::Text> text = new osgText::Text;
        text->setCharacterSize(size);
        text->setPosition(osg::Vec3(left, y, 0));
        text->setColor(osg::Vec4(1, 1, 0.6f, 1));
        text->setBackdropType(osgText::Text::OUTLINE);
        text->setText(line);
        lines->addDrawable(text);
        y -= size + 3;
    }
    return lines;
}

HelpOverlay::HelpOverlay(osgViewer::Viewer& viewer, osg::GraphicsContext* window, int width, int height)
    : camera_(new osg::Camera), height_(height)
{
    camera_->setGraphicsContext(window);
    camera_->setViewport(0, 0, width, height);
    camera_->setProjectionMatrixAsOrtho2D(0, width, 0, height);
    camera_->setReferenceFrame(osg::Transform::ABSOLUTE_RF);
    camera_->setViewMatrix(osg::Matrix::identity());
    // Nothing is cleared, so the frame already drawn stays visible behind the text.
    camera_->setClearMask(0);
    camera_->setRenderOrder(osg::Camera::POST_RENDER);
    camera_->setAllowEventFocus(false);
    camera_->getOrCreateStateSet()->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
    camera_->getOrCreateStateSet()->setMode(GL_DEPTH_TEST, osg::StateAttribute::OFF);
    camera_->setNodeMask(0);
    // False keeps the slave from taking the viewer's scene: it draws only its own children.
    viewer.addSlave(camera_.get(), false);
}

bool HelpOverlay::handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter&)
{
    if (event.getEventType() != osgGA::GUIEventAdapter::KEYDOWN || (event.getKey() != '\t' && event.getKey() != 'h'))
        return false;
    // The child count doubles as the sign that the text was built, so it is made once.
    if (camera_->getNumChildren() == 0)
        camera_->addChild(HelpLines(height_));
    camera_->setNodeMask(camera_->getNodeMask() ? 0 : ~0u);
    return true;
}
