#include "controls/screenshots.h"

#include <cstdio>
#include <string>

#include <unistd.h>

#include <osgDB/WriteFile>

namespace {

class SaveScreenshot : public osgViewer::ScreenCaptureHandler::CaptureOperation {
public:
    void operator()(const osg::Image& image, const unsigned int) override
    {
        std::string name;
        do
            name = "wizview-" + std::to_string(++number_) + ".png";
        while (access(name.c_str(), F_OK) == 0);
        if (osgDB::writeImageFile(image, name))
            printf("screenshot %s\n", name.c_str());
    }

private:
    int number_ = 0;
};

}  // namespace

osgViewer::ScreenCaptureHandler* MakeScreenshotHandler()
{
    auto* handler = new osgViewer::ScreenCaptureHandler(new SaveScreenshot);
    handler->setKeyEventTakeScreenShot(13);             // Return
    handler->setKeyEventToggleContinuousCapture(-1);    // no key does that
    return handler;
}
