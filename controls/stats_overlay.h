// The statistics on the screen, cycled by F (and S, as in osgviewer): off, the frame rate,
// a page of the frame's times and the scene's counts, off. Both fit a 320x240 screen, in
// text at least 10 pixels high: the scene graph's own frame rate line, laid out for the
// window's size, and a page of ours (the scene graph's own pages are laid out for a desktop).
#pragma once

#include <osgViewer/Viewer>
#include <osgViewer/ViewerEventHandlers>

class StatsOverlay : public osgViewer::StatsHandler {
public:
    // Adds the page's camera to the viewer, drawing into its graphics window; hidden.
    StatsOverlay(osgViewer::Viewer& viewer, osg::GraphicsContext* window, int width, int height);
    bool handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& actions) override;

private:
    // Whether the viewer and its camera hold their statistics: only while a page shows.
    // Hidden, the scene graph library would ask them up to eight times a frame whether to
    // collect anything, each a lock and a look-up by name.
    void HoldStatistics(bool held);

    osgViewer::Viewer& viewer_;
    osg::ref_ptr<osg::Stats> viewerStats_;
    osg::ref_ptr<osg::Stats> cameraStats_;
    osg::ref_ptr<osg::Camera> page_;
    bool pageShown_ = false;
    double pageWritten_ = -1;
};
