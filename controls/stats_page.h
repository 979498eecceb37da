// The statistics page laid out for a 320x240 screen: the frame rate, the frame time and its
// parts (event, update, cull, draw, GPU, and the rest of the frame outside them: the buffer
// swap and the wait between frames), and what the last frames drew of the scene
// (drawables, vertices, primitives), in text 14 pixels high over a dark panel, drawn as one
// picture when its figures change.
#pragma once

#include <string>
#include <vector>

#include <osg/Camera>
#include <osgViewer/ViewerBase>

// The page's camera, WIDTH x HEIGHT window pixels, with its panel and empty lines; in no
// window until shown.
osg::ref_ptr<osg::Camera> MakeStatsPage(int width, int height);

// Shows the page in the scene camera's window or hides it, and has the viewer gather what it
// shows only while shown.
void ShowStatsPage(osg::Camera* page, osgViewer::ViewerBase& viewer, osg::Camera* sceneCamera, bool shown);

// Writes the last frames' figures into the page.
void UpdateStatsPage(osg::Camera* page, const osgViewer::ViewerBase& viewer, const osg::Camera* sceneCamera);

// The lines the page shows, none before its first writing.
std::vector<std::string> StatsPageLines(const osg::Camera* page);
