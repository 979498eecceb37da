// The scene graph's statistics on the screen, cycled by F (and S, as in osgviewer): off,
// the frame rate, the frame rate with the scene's statistics, off. Laid out for the
// window's own size, so that the text is readable at 320x240.
#pragma once

#include <osgViewer/ViewerEventHandlers>

class StatsOverlay : public osgViewer::StatsHandler {
public:
    StatsOverlay(int width, int height);
    bool handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& actions) override;
};
