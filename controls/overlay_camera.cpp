#include "controls/overlay_camera.h"

#include <osg/BlendFunc>
#include <osg/Geometry>
#include <osg/ValueObject>
#include <osg/observer_ptr>

// The size of the page an overlay's camera shows, kept with the camera.
static const char* const pageWidthName = "pageWidth";
static const char* const pageHeightName = "pageHeight";

// The overlay over the whole of a window of that size: the page's height across the window's,
// the page's middle at the window's, as the graphics context keeps a camera that is in the
// window through its resizes (by the change of the window's aspect).
static void FitOverlay(osg::Camera& overlay, int windowWidth, int windowHeight)
{
    int pageWidth = windowWidth, pageHeight = windowHeight;
    overlay.getUserValue(pageWidthName, pageWidth);
    overlay.getUserValue(pageHeightName, pageHeight);
    overlay.setViewport(0, 0, windowWidth, windowHeight);
    const double halfWidth = 0.5 * pageHeight * windowWidth / windowHeight;
    overlay.setProjectionMatrixAsOrtho2D(0.5 * pageWidth - halfWidth, 0.5 * pageWidth + halfWidth, 0, pageHeight);
}

osg::ref_ptr<osg::Camera> MakeOverlayCamera(int width, int height)
{
    osg::ref_ptr<osg::Camera> camera = new osg::Camera;
    camera->setUserValue(pageWidthName, width);
    camera->setUserValue(pageHeightName, height);
    FitOverlay(*camera, width, height);
    camera->setReferenceFrame(osg::Transform::ABSOLUTE_RF);
    camera->setViewMatrix(osg::Matrix::identity());
    camera->setClearMask(0);
    camera->setRenderOrder(osg::Camera::POST_RENDER);
    camera->setAllowEventFocus(false);
    camera->getOrCreateStateSet()->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
    camera->getOrCreateStateSet()->setMode(GL_DEPTH_TEST, osg::StateAttribute::OFF);
    return camera;
}

// The page over the scene that showed last: the help and the statistics page both take the
// top of the screen, and a 240-pixel screen has no room for both.
static osg::observer_ptr<osg::Camera> pageOnTop;

// Out of the window, a camera misses its resizes: it is fitted to the window as it comes back,
// else the window's later resizes would scale a viewport that no longer covers it, compounding
// each change of shape (to billions of pixels wide and less than one high).
static void PutInWindow(osg::Camera& overlay, osg::GraphicsContext* window, bool shown)
{
    overlay.setNodeMask(shown ? ~0u : 0);
    if (shown && window && window->getTraits())
        FitOverlay(overlay, window->getTraits()->width, window->getTraits()->height);
    overlay.setGraphicsContext(shown ? window : NULL);
}

void ShowOverlay(osg::Camera& overlay, osg::GraphicsContext* window, bool shown)
{
    osg::ref_ptr<osg::Camera> other;
    if (shown && pageOnTop.lock(other) && other.get() != &overlay)
        PutInWindow(*other, NULL, false);
    if (shown)
        pageOnTop = &overlay;
    PutInWindow(overlay, window, shown);
}

bool OverlayShown(const osg::Camera& overlay)
{
    return overlay.getNodeMask() != 0;
}

void PrepareOverlayText(osgText::Text& text)
{
    text.setEnableDepthWrites(false);
}

osg::ref_ptr<osg::Geode> MakeOverlayPanel(float left, float bottom, float right, float top)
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
    // A strip takes its corners in zigzag order, which is why the top left one comes before the
    // top right.
    quad->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLE_STRIP, 0, 4));
    osg::ref_ptr<osg::Geode> panel = new osg::Geode;
    panel->addDrawable(quad);
    osg::StateSet* state = panel->getOrCreateStateSet();
    state->setAttributeAndModes(new osg::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    // With no depth test the later draw covers the earlier, and bin -1 is drawn before the bins
    // from 0 up.
    state->setRenderBinDetails(-1, "RenderBin");  // under the text
    return panel;
}
