#include "controls/controls.h"

#include <osg/DisplaySettings>
#include <osg/GL>

#include "controls/camera_moves.h"
#include "controls/help_overlay.h"
#include "controls/letter_case.h"
#include "controls/scene_toggles.h"
#include "controls/screenshots.h"
#include "controls/stats_overlay.h"

void AddControls(osgViewer::Viewer& viewer, osgGA::TrackballManipulator* trackball, int width, int height,
                 ModelStep modelStep)
{
#ifdef OSG_GLES1_AVAILABLE
    // OpenGL ES 1 has no shaders, and osgText draws with them unless told otherwise: every
    // text made from here on, the overlays' included, draws with the fixed pipeline.
    osg::DisplaySettings::instance()->setTextShaderTechnique("NO_TEXT_SHADER");
#endif
    viewer.addEventHandler(new LetterCase);  // first: the others see letters in lower case
    if (osg::Node* model = viewer.getSceneData())
        AimHomeAtHugeModel(*trackball, *model);
    viewer.addEventHandler(new CameraMoves(trackball));
    viewer.addEventHandler(new SceneToggles(viewer.getCamera()->getOrCreateStateSet()));
    viewer.addEventHandler(new StatsOverlay(viewer, width, height));
    viewer.addEventHandler(new HelpOverlay(viewer, width, height));
    viewer.addEventHandler(MakeScreenshotHandler());
    if (modelStep)
        viewer.addEventHandler(new ModelFlips(modelStep));
}
