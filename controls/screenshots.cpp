/*
 * Turns a key press into a PNG file: the handler captures the window and passes the image to its
 * operation, which calls SaveScreenshot. There a free name is claimed by creating its file, the
 * image is encoded in memory, and the bytes are written and the file closed. Once the file exists,
 * a step that fails also unlinks it.
 */
#include "controls/screenshots.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include <osgDB/Registry>

#include "controls/bindings.h"

namespace {

class SaveScreenshotOperation : public osgViewer::ScreenCaptureHandler::CaptureOperation {
public:
    void operator()(const osg::Image& image, const unsigned int) { SaveScreenshot(image); }
};

const Action screenshot[] = {ACTION_SCREENSHOT};

// The scene graph's handler takes its screenshot on one key; the table's others reach it as that one.
class ScreenshotHandler : public osgViewer::ScreenCaptureHandler {
public:
    ScreenshotHandler() : osgViewer::ScreenCaptureHandler(new SaveScreenshotOperation)
    {
        setKeyEventTakeScreenShot(FirstKey(ACTION_SCREENSHOT));
        setKeyEventToggleContinuousCapture(-1);  // no key does that
    }
    bool handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& actions)
    {
        const osg::ref_ptr<osgGA::GUIEventAdapter> asFirst = AsFirstKey(event, screenshot, 1);
        return osgViewer::ScreenCaptureHandler::handle(asFirst ? *asFirst : event, actions);
    }
};

}  // namespace

// O_EXCL fails on a name that exists as anything, a dangling link included, and O_NOFOLLOW
// keeps a link from being followed should it appear meanwhile.
static int CreateFirstFreeFile(std::string& name)
{
    // With wizview-1.png and wizview-2.png present, two tries end in EEXIST and the third returns
    // a descriptor for wizview-3.png. An error other than EEXIST ends the search at once; NAME
    // then holds the name last tried, for the caller's message.
    for (int n = 1; n < INT_MAX; ++n) {
        char number[16];
        snprintf(number, sizeof number, "%d", n);
        name = std::string("wizview-") + number + ".png";
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

static bool EncodePng(const osg::Image& image, std::string& png)
{
    osgDB::ReaderWriter* writer = osgDB::Registry::instance()->getReaderWriterForExtension("png");
    if (!writer)
        return false;
    // Encoded in memory, the picture can go out through the descriptor already held, without
    // opening the name again.
    std::ostringstream stream;
    if (!writer->writeImage(image, stream).success() || !stream)
        return false;
    png = stream.str();
    return !png.empty();
}

static bool WriteAll(int fd, const std::string& bytes)
{
    // A write may take fewer bytes than asked: if the first takes 4096 of 10000, the next starts
    // at 4096 with 5904 left.
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes sets no errno, and the caller prints errno as the reason.
        if (n == 0)
            errno = EIO;
        if (n <= 0)
            return false;
        written += static_cast<size_t>(n);
    }
    return true;
}

bool SaveScreenshot(const osg::Image& image)
{
    std::string name;
    const int fd = CreateFirstFreeFile(name);
    if (fd < 0) {
        fprintf(stderr, "Can't save screenshot %s: %s\n", name.c_str(), strerror(errno));
        return false;
    }
    std::string png;
    if (!EncodePng(image, png)) {
        close(fd);
        unlink(name.c_str());
        fprintf(stderr, "Can't save screenshot %s: the picture could not be encoded as PNG\n", name.c_str());
        return false;
    }
    const bool written = WriteAll(fd, png);
    // Kept now because close can change errno; close runs even after a failed write, to release
    // the descriptor.
    const int writeError = errno;
    const bool closed = close(fd) == 0;
    if (!written || !closed) {
        // The write's error comes first if both failed, and is picked before unlink can change
        // errno.
        const int error = written ? errno : writeError;
        unlink(name.c_str());
        fprintf(stderr, "Can't save screenshot %s: %s\n", name.c_str(), strerror(error));
        return false;
    }
    printf("screenshot %s\n", name.c_str());
    return true;
}

osgViewer::ScreenCaptureHandler* MakeScreenshotHandler()
{
    return new ScreenshotHandler;
}
