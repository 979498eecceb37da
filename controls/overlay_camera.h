// The cameras that draw a page over the scene in window pixels (the help, the statistics
// page), and the dark panel that keeps their text readable over any picture.
#pragma once

#include <osg/Camera>
#include <osg/Geode>
#include <osg/GraphicsContext>

// A camera over the scene, WIDTH x HEIGHT window pixels: it clears nothing, has no lighting
// or depth test, and draws after the scene.
osg::ref_ptr<osg::Camera> MakeOverlayCamera(int width, int height);

// Shows the overlay in WINDOW, or hides it. Hidden, the camera leaves the window: a camera in
// the window is culled and drawn every frame, whatever its node mask.
void ShowOverlay(osg::Camera& overlay, osg::GraphicsContext* window, bool shown);

// A dark, half-transparent quad from (left, bottom) to (right, top), drawn under the text.
// It costs one quad, where an outline around every glyph made a frame many times dearer on a
// software renderer.
osg::ref_ptr<osg::Geode> MakeOverlayPanel(float left, float bottom, float right, float top);
