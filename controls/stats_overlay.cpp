#include "controls/stats_overlay.h"

// The stats handler's own cycle runs through more pages; it is driven by a key no keyboard
// or button gives, as many steps as the next page of ours needs.
static const int cycleKey = -2;

StatsOverlay::StatsOverlay(int width, int height)
{
    setKeyEventTogglesOnScreenStats(cycleKey);
    setKeyEventPrintsOutStats(-1);  // standard output is wizview's own
    // The handler lays its text out in a page of _statsWidth x _statsHeight units, 1280 x
    // 1024 by default, scaled to the window: at 320x240 that is text 5 pixels high. A page
    // of twice the window's size keeps the text readable (10 pixels), showing less of it.
    _statsWidth = 2.0f * width;
    _statsHeight = 2.0f * height;
    setWindowSize(width, height);
}

bool StatsOverlay::handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& actions)
{
    if (event.getEventType() != osgGA::GUIEventAdapter::KEYDOWN || (event.getKey() != 'f' && event.getKey() != 's'))
        return osgViewer::StatsHandler::handle(event, actions);
    // Off to the frame rate: one step; to the scene's statistics: two; back to off: two.
    const int steps = _statsType == NO_STATS ? 1 : 2;
    osg::ref_ptr<osgGA::GUIEventAdapter> step = new osgGA::GUIEventAdapter(event);
    step->setKey(cycleKey);
    for (int i = 0; i < steps; ++i)
        osgViewer::StatsHandler::handle(*step, actions);
    return true;
}
