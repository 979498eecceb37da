// The statistics and the help add nothing to the viewer until their key first shows them,
// then add their cameras once, in the window while shown and out of it while hidden.
#include <osg/Group>
#include <osgGA/TrackballManipulator>
#include <osgViewer/Viewer>
#include <gtest/gtest.h>

#include "controls/controls.h"

namespace {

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

    osgViewer::Viewer viewer_;
    osg::ref_ptr<osgViewer::GraphicsWindowEmbedded> window_;
};

TEST_F(Overlays, AddNothingToTheViewerUntilTheirKeyIsPressed)
{
    EXPECT_EQ(viewer_.getNumSlaves(), 0u);
    EXPECT_EQ(InWindow(), 1u);
    for (int key : {'l', ' ', 'm', 'p', 'w', 'L'})
        Tap(key);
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
        {'f', 0, 2, true},   // the frame rate line: the handler's own camera, no slave
        {'f', 1, 3, true},   // the page: its camera, a slave; the line's stays, hidden
        {'f', 1, 2, false},  // off: the page leaves the window
        {'F', 1, 2, true},   // around again: nothing new is made
        {'s', 1, 3, true},
        {'S', 1, 2, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(1, static_cast<char>(step.key)) + " after " + std::to_string(&step - steps) +
                     " taps");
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
    const Step steps[] = {{'\t', 1, 2, false}, {'\t', 1, 1, false}, {'h', 1, 2, false}, {'H', 1, 1, false}};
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
    Tap('f');
    osg::Camera* line = FrameRateCamera();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->getViewport()->width(), 640);
    EXPECT_EQ(line->getViewport()->height(), 480);
    Resize(200, 100);
    EXPECT_EQ(line->getViewport()->width(), 200);
    EXPECT_EQ(line->getViewport()->height(), 100);
    // Laid out in units of twice the first window's size, 480 high, kept square: 960 wide.
    double left, right, bottom, top, near, far;
    ASSERT_TRUE(line->getProjectionMatrixAsOrtho(left, right, bottom, top, near, far));
    EXPECT_DOUBLE_EQ(right - left, 960);
    EXPECT_DOUBLE_EQ(top - bottom, 480);
}

}  // namespace
