// The cameras that draw a page over the scene in window pixels (the help, the statistics
// page), and the dark panel that keeps their text readable over any picture.
#pragma once

#include <osg/Camera>
#include <osg/Geode>
#include <osg/GraphicsContext>
#include <osgText/Text>

// A camera over the scene, WIDTH x HEIGHT window pixels: it clears nothing, has no lighting
// or depth test, and draws after the scene.
osg::ref_ptr<osg::Camera> MakeOverlayCamera(int width, int height);

// Shows the overlay in WINDOW, or hides it. Hidden, the camera leaves the window: a camera in
// the window is culled and drawn every frame, whatever its node mask. Shown, it hides the
// page shown before it (the help and the statistics page take the same place).
void ShowOverlay(osg::Camera& overlay, osg::GraphicsContext* window, bool shown);

// Whether the overlay is shown (not hidden by its key, nor by the other page).
bool OverlayShown(const osg::Camera& overlay);

// Sets up TEXT to be drawn over the scene: without its second pass, which writes depth
// alone. Nothing drawn over the scene tests depth, and on a software renderer that pass
// costs as much as the text.
void PrepareOverlayText(osgText::Text& text);

// A dark, half-transparent quad from (left, bottom) to (right, top), drawn under the text.
// It costs one quad, where an outline around every glyph made a frame many times dearer on a
// software renderer.
osg::ref_ptr<osg::Geode> MakeOverlayPanel(float left, float bottom, float right, float top);
