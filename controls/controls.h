// Everything the keys (and the handheld's buttons) do beside the trackball.
#pragma once

#include <osgGA/TrackballManipulator>
#include <osgViewer/Viewer>

#include "controls/model_flips.h"

// Adds the controls' handlers to a viewer embedded in a window of that size; the next and
// previous model's keys call modelStep (none without one).
void AddControls(osgViewer::Viewer& viewer, osgGA::TrackballManipulator* trackball, int width, int height,
                 ModelStep modelStep = NULL);
