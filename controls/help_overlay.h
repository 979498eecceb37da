// The help's keys show the button map over the scene, laid out for 320x240;
// again, hide it.
#pragma once

#include <osg/Camera>
#include <osgGA/GUIEventHandler>
#include <osgViewer/Viewer>

class HelpOverlay : public osgGA::GUIEventHandler {
public:
    // Adds nothing to the viewer until first shown: the help's camera, its renderer and its
    // text (a font, glyph textures, text shaders the first frame would compile) are made then.
    HelpOverlay(osgViewer::Viewer& viewer, int width, int height);
    bool handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& actions);

private:
    osgViewer::Viewer& viewer_;
    osg::ref_ptr<osg::Camera> camera_;
    int width_, height_;
};
