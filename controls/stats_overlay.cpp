#include "controls/stats_overlay.h"

#include <osg/Switch>
#include <osgText/Text>
#include <osgViewer/ViewerEventHandlers>

#include "controls/bindings.h"
#include "controls/overlay_camera.h"
#include "controls/stats_page.h"

// The stats handler's own cycle runs through more pages; it is driven by a key no keyboard
// or button gives.
static const int cycleKey = -2;

// The page's figures change four times a second, often enough to read and cheap to draw.
static const double pageInterval = 0.25;

// The scene graph's statistics handler, used for its frame rate line alone.
class FrameRateLine : public osgViewer::StatsHandler {
public:
    FrameRateLine(int width, int height) : panelAdded_(false)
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
        if (Shown() && !panelAdded_)
            AddPanel();
    }

private:
    // The handler's white text gets a dark panel under it, as the pages have, so that it reads
    // over a light model; its texts skip their depth pass as the pages' do. The line's scene is
    // made by the handler on its first show.
    void AddPanel()
    {
        osg::ref_ptr<osg::Geode> line =
            _switch.valid() && _frameRateChildNum < _switch->getNumChildren() ? _switch->getChild(_frameRateChildNum)->asGeode() : NULL;
        if (!line)
            return;
        for (unsigned int i = 0; i < line->getNumDrawables(); ++i) {
            if (osgText::Text* text = dynamic_cast<osgText::Text*>(line->getDrawable(i)))
                PrepareOverlayText(*text);
        }
        // Wide enough for the label and the largest rate the line shows.
        osg::ref_ptr<osgText::Text> widest = new osgText::Text;
        widest->setFont(_font);
        widest->setCharacterSize(_characterSize);
        widest->setPosition(osg::Vec3(_leftPos, _statsHeight - 24.0f, 0));
        widest->setText("Frame Rate: 00000.00");
        const osg::BoundingBox box = widest->getBoundingBox();
        const float margin = 0.25f * _characterSize;
        osg::ref_ptr<osg::Group> panelled = new osg::Group;
        panelled->addChild(MakeOverlayPanel(box.xMin() - margin, box.yMin() - margin, box.xMax() + margin,
                                            box.yMax() + margin));
        panelled->addChild(line);
        _switch->setChild(_frameRateChildNum, panelled);
        panelAdded_ = true;
    }

    bool panelAdded_;
};

StatsOverlay::StatsOverlay(osgViewer::Viewer& viewer, int width, int height)
    : viewer_(viewer), width_(width), height_(height), pageWritten_(-1)
{
    viewerStats_ = viewer.getViewerStats();
    cameraStats_ = viewer.getCamera()->getStats();
    HoldStatistics(false);
}

StatsOverlay::~StatsOverlay() {}

void StatsOverlay::HoldStatistics(bool held)
{
    viewer_.setViewerStats(held ? viewerStats_.get() : NULL);
    viewer_.getCamera()->setStats(held ? cameraStats_.get() : NULL);
}

bool StatsOverlay::handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& actions)
{
    typedef osgGA::GUIEventAdapter GEA;
    if (event.getEventType() == GEA::FRAME && page_ && OverlayShown(*page_) && event.getTime() - pageWritten_ >= pageInterval) {
        UpdateStatsPage(page_.get(), viewer_, viewer_.getCamera());
        pageWritten_ = event.getTime();
    }
    if (event.getEventType() != GEA::KEYDOWN || !ActsOn(ACTION_STATISTICS, event.getKey()))
        return frameRate_ && frameRate_->handle(event, actions);

    if (page_ && OverlayShown(*page_)) {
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
    }
    return true;
}
