// Return takes a screenshot: a PNG of the window in the working directory, under a name
// not taken yet, announced on standard output as "screenshot FILE".
#pragma once

#include <osgViewer/ViewerEventHandlers>

osgViewer::ScreenCaptureHandler* MakeScreenshotHandler();
