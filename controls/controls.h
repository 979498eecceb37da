// Everything the keys (and the handheld's buttons) do beside the trackball.
#pragma once

#include <osgGA/TrackballManipulator>
#include <osgViewer/Viewer>

// Adds the controls' handlers to a viewer embedded in a window of that size.
void AddControls(osgViewer::Viewer& viewer, osgGA::TrackballManipulator* trackball, int width, int height);
