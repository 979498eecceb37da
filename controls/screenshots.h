// The screenshot's key takes a screenshot: a PNG of the window in the working directory, under a name
// not taken yet, announced on standard output as "screenshot FILE".
#pragma once

#include <osg/Image>
#include <osgViewer/ViewerEventHandlers>

osgViewer::ScreenCaptureHandler* MakeScreenshotHandler();

// Saves IMAGE as the first wizview-N.png (N from 1) that does not exist in any form: the file
// is made new, never through a link, never over anything. On success it prints
// "screenshot FILE"; when any step fails it removes what it wrote and prints one line on
// standard error, naming the file and the reason. True on success.
bool SaveScreenshot(const osg::Image& image);
