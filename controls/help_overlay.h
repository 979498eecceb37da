// Tab (and H, as in osgviewer) shows the button map over the scene, laid out for 320x240;
// again, hides it.
#pragma once

#include <osg/Camera>
#include <osg/observer_ptr>
#include <osgGA/GUIEventHandler>
#include <osgViewer/Viewer>

class HelpOverlay : public osgGA::GUIEventHandler {
public:
    // Adds the overlay's camera to the viewer, drawing into its graphics window; hidden.
    HelpOverlay(osgViewer::Viewer& viewer, osg::GraphicsContext* window, int width, int height);
    bool handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& actions) override;

private:
    void Show(bool shown);

    osg::ref_ptr<osg::Camera> camera_;
    osg::observer_ptr<osg::GraphicsContext> window_;
    int width_, height_;
};
