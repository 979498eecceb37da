// The statistics on the screen, cycled by their keys: off, the frame rate,
// a page of the frame's times and the scene's counts, off. Both fit a 320x240 screen, in
// text at least 10 pixels high: the scene graph's own frame rate line, laid out for the
// window's size, and a page of ours (the scene graph's own pages are laid out for a desktop).
#pragma once

#include <osg/Camera>
#include <osg/Stats>
#include <osgGA/GUIEventHandler>
#include <osgViewer/Viewer>

class FrameRateLine;

class StatsOverlay : public osgGA::GUIEventHandler {
public:
    // Adds nothing to the viewer until a key of the statistics is first pressed: the frame rate line's
    // handler and camera are made then, the page's camera when the page first shows.
    StatsOverlay(osgViewer::Viewer& viewer, int width, int height);
    bool handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& actions);

protected:
    ~StatsOverlay();

private:
    // Whether the viewer and its camera hold their statistics: only while a page shows.
    // Hidden, the scene graph library would ask them up to eight times a frame whether to
    // collect anything, each a lock and a look-up by name.
    void HoldStatistics(bool held);

    osgViewer::Viewer& viewer_;
    int width_, height_;
    osg::ref_ptr<osg::Stats> viewerStats_;
    osg::ref_ptr<osg::Stats> cameraStats_;
    osg::ref_ptr<FrameRateLine> frameRate_;
    osg::ref_ptr<osg::Camera> page_;
    double pageWritten_;
};
