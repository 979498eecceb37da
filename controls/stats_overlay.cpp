#include "controls/stats_overlay.h"

#include <osgViewer/ViewerEventHandlers>

#include "controls/stats_page.h"

// The stats handler's own cycle runs through more pages; it is driven by a key no keyboard
// or button gives.
static const int cycleKey = -2;

// The page's figures change four times a second, often enough to read and cheap to draw.
static const double pageInterval = 0.25;

// The scene graph's statistics handler, used for its frame rate line alone.
class FrameRateLine : public osgViewer::StatsHandler {
public:
    FrameRateLine(int width, int height)
    {
        setKeyEventTogglesOnScreenStats(cycleKey);
        setKeyEventPrintsOutStats(-1);  // standard output is wizview's own
        // The handler lays its text out in a page of _statsWidth x _statsHeight units, 1280 x
        // 1024 by default, scaled to the window: at 320x240 that is text 5 pixels high. A page
        // of twice the window's size makes the frame rate line 10 pixels high.
        _statsWidth = 2.0f * width;
        _statsHeight = 2.0f * height;
    }

    bool Shown() const { return _statsType != NO_STATS; }

    // Shows the line, or hides it: from the line, the handler's next step would be a page
    // of its own.
    void Toggle(const osgGA::GUIEventAdapter& key, osgGA::GUIActionAdapter& actions)
    {
        osg::ref_ptr<osgGA::GUIEventAdapter> step = new osgGA::GUIEventAdapter(key);
        step->setKey(cycleKey);
        if (Shown())
            _statsType = LAST - 1;
        handle(*step, actions);
    }
};

StatsOverlay::StatsOverlay(osgViewer::Viewer& viewer, int width, int height)
    : viewer_(viewer), width_(width), height_(height)
{
    viewerStats_ = viewer.getViewerStats();
    cameraStats_ = viewer.getCamera()->getStats();
    HoldStatistics(false);
}

StatsOverlay::~StatsOverlay() = default;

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
        return frameRate_ && frameRate_->handle(event, actions);

    if (pageShown_) {
        pageShown_ = false;
        ShowStatsPage(page_.get(), viewer_, viewer_.getCamera(), false);
        HoldStatistics(false);
    } else if (!frameRate_ || !frameRate_->Shown()) {
        if (!frameRate_)
            frameRate_ = new FrameRateLine(width_, height_);
        HoldStatistics(true);
        frameRate_->Toggle(event, actions);
    } else {
        frameRate_->Toggle(event, actions);
        if (!page_) {
            page_ = MakeStatsPage(width_, height_);
            viewer_.addSlave(page_.get(), false);
        }
        ShowStatsPage(page_.get(), viewer_, viewer_.getCamera(), true);
        UpdateStatsPage(page_.get(), viewer_, viewer_.getCamera());
        pageWritten_ = event.getTime();
        pageShown_ = true;
    }
    return true;
}
