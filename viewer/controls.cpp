/*
 * Attaches the viewer's input handlers: camera moves, scene toggles, the two overlays and
 * screenshots. The viewer holds them by reference count, so nothing here deletes them.
 */
#include "viewer/controls.h"

#include "viewer/camera_moves.h"
#include "viewer/help_overlay.h"
#include "viewer/scene_toggles.h"
#include "viewer/screenshots.h"
#include "viewer/stats_overlay.h"

void AddControls(osgViewer::Viewer& viewer, osgGA::TrackballManipulator* trackball, osg::GraphicsContext* window,
                 int width, int height)
{
    viewer.addEventHandler(new CameraMoves(trackball));
    // Created if absent, so the toggles have a state set to work on.
    viewer.addEventHandler(new SceneToggles(viewer.getCamera()->getOrCreateStateSet()));
    viewer.addEventHandler(new StatsOverlay(width, height));
    viewer.addEventHandler(new HelpOverlay(viewer, window, width, height));
    viewer.addEventHandler(MakeScreenshotHandler());
}
