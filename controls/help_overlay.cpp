#include "controls/help_overlay.h"

#include <osg/BlendFunc>
#include <osg/Geode>
#include <osg/Geometry>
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

// A dark, half-transparent panel from (left, bottom) to (right, top) that keeps the text
// readable over any picture. It costs one quad, where an outline around every glyph made a
// frame many times dearer on a software renderer.
static osg::ref_ptr<osg::Geode> Panel(float left, float bottom, float right, float top)
{
    osg::ref_ptr<osg::Vec3Array> corners = new osg::Vec3Array;
    corners->push_back(osg::Vec3(left, bottom, 0));
    corners->push_back(osg::Vec3(right, bottom, 0));
    corners->push_back(osg::Vec3(left, top, 0));
    corners->push_back(osg::Vec3(right, top, 0));
    osg::ref_ptr<osg::Vec4Array> colour = new osg::Vec4Array;
    colour->push_back(osg::Vec4(0, 0, 0, 0.7f));
    osg::ref_ptr<osg::Geometry> quad = new osg::Geometry;
    quad->setVertexArray(corners);
    quad->setColorArray(colour, osg::Array::BIND_OVERALL);
    quad->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLE_STRIP, 0, 4));
    osg::ref_ptr<osg::Geode> panel = new osg::Geode;
    panel->addDrawable(quad);
    osg::StateSet* state = panel->getOrCreateStateSet();
    state->setAttributeAndModes(new osg::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    state->setRenderBinDetails(-1, "RenderBin");  // under the text
    return panel;
}

// The page is made when first shown: until then the hidden overlay costs no font, glyph
// textures or text shaders, which the first frame would otherwise compile.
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
        lines->addDrawable(text);
        y -= size + 3;
    }
    osg::ref_ptr<osg::Group> page = new osg::Group;
    page->addChild(Panel(left - 4, y + size - 1, width - 4, top + size + 4));
    page->addChild(lines);
    return page;
}

HelpOverlay::HelpOverlay(osgViewer::Viewer& viewer, osg::GraphicsContext* window, int width, int height)
    : camera_(new osg::Camera), window_(window), width_(width), height_(height)
{
    camera_->setGraphicsContext(window);
    camera_->setViewport(0, 0, width, height);
    camera_->setProjectionMatrixAsOrtho2D(0, width, 0, height);
    camera_->setReferenceFrame(osg::Transform::ABSOLUTE_RF);
    camera_->setViewMatrix(osg::Matrix::identity());
    camera_->setClearMask(0);
    camera_->setRenderOrder(osg::Camera::POST_RENDER);
    camera_->setAllowEventFocus(false);
    camera_->getOrCreateStateSet()->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
    camera_->getOrCreateStateSet()->setMode(GL_DEPTH_TEST, osg::StateAttribute::OFF);
    viewer.addSlave(camera_.get(), false);  // its renderer takes the window's GL state
    Show(false);
}

// Hidden, the camera leaves the window: a camera in the window is culled and drawn every
// frame, whatever its node mask, and there is nothing of it to draw.
void HelpOverlay::Show(bool shown)
{
    camera_->setNodeMask(shown ? ~0u : 0);
    osg::ref_ptr<osg::GraphicsContext> window;
    camera_->setGraphicsContext(shown && window_.lock(window) ? window.get() : nullptr);
}

bool HelpOverlay::handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter&)
{
    if (event.getEventType() != osgGA::GUIEventAdapter::KEYDOWN || (event.getKey() != '\t' && event.getKey() != 'h'))
        return false;
    if (camera_->getNumChildren() == 0)
        camera_->addChild(HelpPage(width_, height_));
    Show(camera_->getNodeMask() == 0);
    return true;
}
