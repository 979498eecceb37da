#include "controls/stats_overlay.h"

#include "controls/overlay_camera.h"
#include "controls/stats_page.h"

// The stats handler's own cycle runs through more pages; it is driven by a key no keyboard
// or button gives.
static const int cycleKey = -2;

// The page's figures change four times a second, often enough to read and cheap to draw.
static const double pageInterval = 0.25;

StatsOverlay::StatsOverlay(osgViewer::Viewer& viewer, osg::GraphicsContext* window, int width, int height)
    : viewer_(viewer), page_(MakeStatsPage(window, width, height))
{
    setKeyEventTogglesOnScreenStats(cycleKey);
    setKeyEventPrintsOutStats(-1);  // standard output is wizview's own
    // The handler lays its text out in a page of _statsWidth x _statsHeight units, 1280 x
    // 1024 by default, scaled to the window: at 320x240 that is text 5 pixels high. A page
    // of twice the window's size makes the frame rate line 10 pixels high.
    _statsWidth = 2.0f * width;
    _statsHeight = 2.0f * height;
    setWindowSize(width, height);
    viewer.addSlave(page_.get(), false);
    ShowOverlay(*page_, window, false);
    viewerStats_ = viewer.getViewerStats();
    cameraStats_ = viewer.getCamera()->getStats();
    HoldStatistics(false);
}

void StatsOverlay::HoldStatistics(bool held)
{
    viewer_.setViewerStats(held ? viewerStats_.get() : nullptr);
    viewer_.getCamera()->setStats(held ? cameraStats_.get() : nullptr);
}

bool StatsOverlay::handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& actions)
{
    using GEA = osgGA::GUIEventAdapter;
    if (event.getEventType() == GEA::FRAME && pageShown_ && event.getTime() - pageWritten_ >= pageInterval) {
        UpdateStatsPage(page_.get(), viewer_, viewer_.getCamera());
        pageWritten_ = event.getTime();
    }
    if (event.getEventType() != GEA::KEYDOWN || (event.getKey() != 'f' && event.getKey() != 's'))
        return osgViewer::StatsHandler::handle(event, actions);

    osg::ref_ptr<GEA> step = new GEA(event);
    step->setKey(cycleKey);
    if (pageShown_) {
        pageShown_ = false;
        ShowStatsPage(page_.get(), viewer_, viewer_.getCamera(), false);
        HoldStatistics(false);
    } else if (_statsType == NO_STATS) {
        HoldStatistics(true);
        osgViewer::StatsHandler::handle(*step, actions);  // to the frame rate
    } else {
        // From the frame rate to our page: the handler's next step from its last page is off.
        _statsType = LAST - 1;
        osgViewer::StatsHandler::handle(*step, actions);
        ShowStatsPage(page_.get(), viewer_, viewer_.getCamera(), true);
        UpdateStatsPage(page_.get(), viewer_, viewer_.getCamera());
        pageWritten_ = event.getTime();
        pageShown_ = true;
    }
    return true;
}
