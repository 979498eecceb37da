// The statistics and the help add nothing to the viewer until their key first shows them,
// then add their cameras once, in the window while shown and out of it while hidden; shown
// again after the window was resized, they fill it as if they had been shown throughout.
#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

#include <osg/Geometry>
#include <osg/Group>
#include <osg/NodeVisitor>
#include <osg/Texture2D>
#include <osgText/Text>
#include <osgGA/TrackballManipulator>
#include <osgViewer/Viewer>
#include <gtest/gtest.h>

#include "controls/controls.h"
#include "tests/unit/bound_keys.h"

namespace {

// The statistics' keys and the help's: each its own row's, both from the table of bindings.
const int stats = BoundKeys(ACTION_STATISTICS).at(0), otherStats = BoundKeys(ACTION_STATISTICS).at(1);
const int help = BoundKeys(ACTION_HELP).at(0), otherHelp = BoundKeys(ACTION_HELP).at(1);

class Overlays : public ::testing::Test {
protected:
    Overlays()
    {
        window_ = viewer_.setUpViewerAsEmbeddedInWindow(0, 0, 320, 240);
        viewer_.setSceneData(new osg::Group);
        osg::ref_ptr<osgGA::TrackballManipulator> trackball = new osgGA::TrackballManipulator;
        viewer_.setCameraManipulator(trackball.get());
        AddControls(viewer_, trackball.get(), 320, 240);
    }

    // One frame's events with the key tapped: its handlers run as in the frame loop.
    void Tap(int key)
    {
        window_->getEventQueue()->keyPress(key);
        window_->getEventQueue()->keyRelease(key);
        viewer_.advance();
        viewer_.eventTraversal();
    }

    void Resize(int width, int height)
    {
        window_->resized(0, 0, width, height);
        window_->getEventQueue()->windowResize(0, 0, width, height);
        viewer_.advance();
        viewer_.eventTraversal();
    }

    // The cameras the window draws: the scene's, then the overlays' shown or kept in it.
    size_t InWindow() const { return window_->getCameras().size(); }

    // The window's one camera that is neither the scene's nor a slave: the frame rate line's.
    osg::Camera* FrameRateCamera()
    {
        osg::Camera* found = nullptr;
        for (osg::Camera* camera : window_->getCameras()) {
            if (camera != viewer_.getCamera() && !viewer_.findSlaveForCamera(camera)) {
                EXPECT_EQ(found, nullptr) << "two such cameras";
                found = camera;
            }
        }
        return found;
    }

    // The slaves in the window: the help's and the page's cameras while shown.
    size_t SlavesInWindow() const
    {
        size_t shown = 0;
        for (unsigned int i = 0; i < viewer_.getNumSlaves(); ++i)
            shown += viewer_.getSlave(i)._camera->getGraphicsContext() == window_.get() ? 1 : 0;
        return shown;
    }

    osgViewer::Viewer viewer_;
    osg::ref_ptr<osgViewer::GraphicsWindowEmbedded> window_;
};

// What a camera draws, through the switches' children that are on: the texts' boxes, and the
// plain quads with one colour (the panels) with their colour and render bin.
struct Panel {
    osg::BoundingBox box;
    float alpha;
    int bin;
};
class DrawnTexts : public osg::NodeVisitor {
public:
    DrawnTexts() : osg::NodeVisitor(TRAVERSE_ACTIVE_CHILDREN) {}
    void apply(osg::Node& node) override
    {
        const int outer = bin_;
        if (const osg::StateSet* state = node.getStateSet())
            if (state->getRenderBinMode() != osg::StateSet::INHERIT_RENDERBIN_DETAILS)
                bin_ = state->getBinNumber();
        traverse(node);
        bin_ = outer;
    }
    void apply(osg::Drawable& drawable) override
    {
        if (osgText::Text* text = dynamic_cast<osgText::Text*>(&drawable)) {
            texts.push_back(text->getBoundingBox());
            textBins.push_back(text->getStateSet() ? text->getStateSet()->getBinNumber() : bin_);
            return;
        }
        osg::Geometry* quad = drawable.asGeometry();
        if (!quad || !quad->getColorArray() || quad->getColorArray()->getBinding() != osg::Array::BIND_OVERALL)
            return;
        const osg::Vec4Array* colour = dynamic_cast<const osg::Vec4Array*>(quad->getColorArray());
        panels.push_back({quad->getBoundingBox(), colour ? (*colour)[0].a() : 0, bin_});
    }
    std::vector<osg::BoundingBox> texts;
    std::vector<int> textBins;
    std::vector<Panel> panels;

private:
    int bin_ = 0;
};

// Whether a dark enough panel lies under every text the camera draws.
void ExpectPanelUnderEveryText(osg::Camera& camera)
{
    DrawnTexts drawn;
    camera.accept(drawn);
    ASSERT_FALSE(drawn.texts.empty());
    for (size_t i = 0; i < drawn.texts.size(); ++i) {
        const osg::BoundingBox& text = drawn.texts[i];
        bool under = false;
        for (const Panel& panel : drawn.panels)
            under = under || (panel.box.xMin() <= text.xMin() && panel.box.yMin() <= text.yMin() &&
                              panel.box.xMax() >= text.xMax() && panel.box.yMax() >= text.yMax() &&
                              panel.alpha >= 0.5f && panel.bin < drawn.textBins[i]);
        EXPECT_TRUE(under) << "text " << i << " from (" << text.xMin() << ", " << text.yMin() << ") to ("
                           << text.xMax() << ", " << text.yMax() << ") has no panel under it";
    }
}

// The pages are one picture each, the panel drawn into it: the panel must lie
// under every texel of their text, and the picture must hold some text.
void ExpectPanelUnderEveryGlyph(osg::Camera& camera)
{
    struct Pictures : osg::NodeVisitor {
        Pictures() : osg::NodeVisitor(TRAVERSE_ACTIVE_CHILDREN) {}
        void apply(osg::Geode& geode) override
        {
            const osg::StateSet* state = geode.getStateSet();
            const auto* texture =
                state ? dynamic_cast<const osg::Texture2D*>(state->getTextureAttribute(0, osg::StateAttribute::TEXTURE)) : nullptr;
            if (texture && texture->getImage())
                images.push_back(texture->getImage());
        }
        std::vector<const osg::Image*> images;
    } pictures;
    camera.accept(pictures);
    ASSERT_EQ(pictures.images.size(), 1u);
    const osg::Image& image = *pictures.images[0];
    ASSERT_EQ(image.getPixelFormat(), static_cast<GLenum>(GL_RGBA));
    int lit = 0, bare = 0;
    for (int y = 0; y < image.t(); ++y)
        for (int x = 0; x < image.s(); ++x) {
            const unsigned char* texel = image.data(x, y);
            if (texel[0] > 0 || texel[1] > 0 || texel[2] > 0) {
                lit += 1;
                bare += texel[3] < 178 ? 1 : 0;  // the panel's 0.7, less rounding
            }
        }
    EXPECT_GT(lit, 100) << "no text in the picture";
    EXPECT_EQ(bare, 0) << "texels of text with no panel under them";
}

TEST_F(Overlays, AddNothingToTheViewerUntilTheirKeyIsPressed)
{
    EXPECT_EQ(viewer_.getNumSlaves(), 0u);
    EXPECT_EQ(InWindow(), 1u);
    for (Action action : {ACTION_LIGHTING, ACTION_HOME_VIEW, ACTION_TURNTABLE, ACTION_POLYGONS})
        for (int key : BoundKeys(action)) {
            Tap(key);
            Tap(Capital(key));
        }
    EXPECT_EQ(viewer_.getNumSlaves(), 0u);
    EXPECT_EQ(InWindow(), 1u);
    // The statistics are not held while no page shows.
    EXPECT_EQ(viewer_.getViewerStats(), nullptr);
    EXPECT_EQ(viewer_.getCamera()->getStats(), nullptr);
}

// Each row: the key tapped, then the slaves, the cameras in the window and whether the
// viewer holds its statistics.
struct Step {
    int key;
    unsigned slaves;
    size_t inWindow;
    bool held;
};

TEST_F(Overlays, StatisticsAddTheFrameRateLineThenThePageOnce)
{
    const Step steps[] = {
        {stats, 0, 2, true},            // the frame rate line: the handler's own camera, no slave
        {stats, 1, 3, true},            // the page: its camera, a slave; the line's stays, hidden
        {stats, 1, 2, false},           // off: the page leaves the window
        {Capital(stats), 1, 2, true},   // around again: nothing new is made
        {otherStats, 1, 3, true},
        {Capital(otherStats), 1, 2, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(KeyName(step.key) + " after " + std::to_string(&step - steps) + " taps");
        Tap(step.key);
        EXPECT_EQ(viewer_.getNumSlaves(), step.slaves);
        EXPECT_EQ(InWindow(), step.inWindow);
        EXPECT_EQ(viewer_.getViewerStats() != nullptr, step.held);
        EXPECT_EQ(viewer_.getCamera()->getStats() != nullptr, step.held);
        EXPECT_NE(FrameRateCamera(), nullptr);
    }
}

TEST_F(Overlays, HelpAddsOneCameraShownInTheWindowAndHiddenOutOfIt)
{
    const Step steps[] = {{help, 1, 2, false}, {help, 1, 1, false}, {otherHelp, 1, 2, false}, {Capital(otherHelp), 1, 1, false}};
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(&step - steps + 1) + " taps");
        Tap(step.key);
        EXPECT_EQ(viewer_.getNumSlaves(), step.slaves);
        EXPECT_EQ(InWindow(), step.inWindow);
    }
    EXPECT_EQ(FrameRateCamera(), nullptr);
}

TEST_F(Overlays, TheFrameRateLineTakesTheWindowsSizeAfterAResizeBeforeAndAfterItsFirstShow)
{
    Resize(640, 480);
    Tap(stats);
    osg::Camera* line = FrameRateCamera();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->getViewport()->width(), 640);
    EXPECT_EQ(line->getViewport()->height(), 480);
    Resize(200, 100);
    EXPECT_EQ(line->getViewport()->width(), 200);
    EXPECT_EQ(line->getViewport()->height(), 100);
    // Laid out in units of twice the first window's size, 480 high, kept square: 960 wide (to
    // a float's precision in the handheld's scene graph, whose matrices are single precision).
    double left, right, bottom, top, near, far;
    ASSERT_TRUE(line->getProjectionMatrixAsOrtho(left, right, bottom, top, near, far));
    EXPECT_NEAR(right - left, 960, 960 * 1e-6);
    EXPECT_NEAR(top - bottom, 480, 480 * 1e-6);
}

TEST_F(Overlays, EveryOverlaysTextHasADarkPanelUnderIt)
{
    Tap(stats);
    ASSERT_NE(FrameRateCamera(), nullptr);
    SCOPED_TRACE("the frame rate line");
    ExpectPanelUnderEveryText(*FrameRateCamera());
    Tap(stats);
    for (unsigned int i = 0; i < viewer_.getNumSlaves(); ++i) {
        SCOPED_TRACE("the statistics page");
        ExpectPanelUnderEveryGlyph(*viewer_.getSlave(i)._camera);
    }
    Tap(stats);
    Tap(help);
    ASSERT_EQ(viewer_.getNumSlaves(), 2u);
    SCOPED_TRACE("the help");
    ExpectPanelUnderEveryGlyph(*viewer_.getSlave(1)._camera);
}

// The help and the statistics page take the top of the screen: the one shown last hides the
// other. Each row: the key tapped, then the slaves in the window, and whether the help shows.
TEST_F(Overlays, TheHelpAndTheStatisticsPageNeverShowTogether)
{
    struct Row {
        int key;
        size_t slavesShown;
        bool help;
    };
    const Row rows[] = {
        {stats, 0, false}, {stats, 1, false},  // the page
        {help, 1, true},                       // the help hides the page
        {stats, 1, true},                      // the frame rate line, over nothing of the help's
        {stats, 1, false},                     // the page again hides the help
        {help, 1, true}, {help, 0, false},     // the help, then nothing
        {stats, 0, false}, {stats, 1, false},  // the line, the page
        {stats, 0, false},                     // off
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("after " + std::to_string(&row - rows + 1) + " taps");
        Tap(row.key);
        EXPECT_EQ(SlavesInWindow(), row.slavesShown);
        // The page was made first, the help second.
        const bool help = viewer_.getNumSlaves() > 1 && viewer_.getSlave(1)._camera->getGraphicsContext();
        EXPECT_EQ(help, row.help);
    }
}

// Where a page camera draws: its viewport and the part of its page the projection shows.
struct PageFit {
    double x, y, width, height;
    double left, right, bottom, top;
};

PageFit FitOf(const osg::Camera& camera)
{
    const osg::Viewport& v = *camera.getViewport();
    PageFit fit = {v.x(), v.y(), v.width(), v.height(), 0, 0, 0, 0};
    double near, far;
    EXPECT_TRUE(camera.getProjectionMatrixAsOrtho(fit.left, fit.right, fit.bottom, fit.top, near, far));
    return fit;
}

void ExpectSameFit(const PageFit& got, const PageFit& want)
{
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
    for (const auto& [a, b] : {std::pair(got.left, want.left), std::pair(got.right, want.right),
                               std::pair(got.bottom, want.bottom), std::pair(got.top, want.top)})
        EXPECT_NEAR(a, b, 1e-6 * (1 + std::abs(b)));
}

// A page hidden while the window is resized, to shapes far apart, and shown again draws
// where a page shown throughout those resizes draws: a viewport that left the window kept
// its old size, and each later resize scaled it again, until it was billions of pixels wide
// and less than one high (the GL then refused it).
TEST_F(Overlays, APageShownAgainAfterResizesFillsTheWindowAsIfShownThroughout)
{
    const int sizes[][2] = {{640, 100}, {100, 600}, {489, 14}, {28, 417}, {322, 223}};
    for (int key : {'\t', 'f'}) {
        SCOPED_TRACE(key == 'f' ? "the statistics page" : "the help");
        // The statistics go from off to the frame rate line, to the page, to off.
        const int showTaps = key == 'f' ? 2 : 1;
        const auto show = [&] { for (int i = 0; i < showTaps; ++i) Tap(key); };
        Resize(320, 240);
        show();
        ASSERT_EQ(SlavesInWindow(), 1u);
        osg::Camera* page = nullptr;
        for (unsigned int i = 0; i < viewer_.getNumSlaves(); ++i)
            if (viewer_.getSlave(i)._camera->getGraphicsContext())
                page = viewer_.getSlave(i)._camera.get();
        ASSERT_NE(page, nullptr);
        // Shown throughout: the fit at each size.
        std::vector<PageFit> throughout;
        for (const auto& size : sizes) {
            Resize(size[0], size[1]);
            throughout.push_back(FitOf(*page));
            EXPECT_EQ(throughout.back().width, size[0]);
            EXPECT_EQ(throughout.back().height, size[1]);
        }
        // Hidden during each resize, shown after it, over and over.
        for (int round = 0; round < 20; ++round) {
            for (size_t i = 0; i < std::size(sizes); ++i) {
                SCOPED_TRACE(testing::Message() << "round " << round << ", " << sizes[i][0] << "x" << sizes[i][1]);
                Tap(key);
                ASSERT_EQ(SlavesInWindow(), 0u);
                Resize(sizes[i][0], sizes[i][1]);
                show();
                ASSERT_EQ(SlavesInWindow(), 1u);
                ExpectSameFit(FitOf(*page), throughout[i]);
            }
        }
        Tap(key);
    }
}

}  // namespace
