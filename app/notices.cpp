#include "app/notices.h"

#include <cstdio>

#include <stdio_ext.h>

#include <osg/Notify>

#include "shell/window_loss.h"

namespace {

// Once another program destroyed the window, the run is ending; what the scene graph says
// meanwhile of the frame it was drawing there (a GL error) is left out.
class NoticesToStandardError : public osg::NotifyHandler {
public:
    void notify(osg::NotifySeverity, const char* message)
    {
        if (!WindowLost())
            fputs(message, stderr);
    }
};

}  // namespace

void SendNoticesToStandardError()
{
    osg::setNotifyHandler(new NoticesToStandardError);
#ifdef __GLIBC__
    // Copying and then purging the pending bytes keeps them from appearing twice.
    if (const size_t early = __fpending(stdout)) {
        fwrite(stdout->_IO_write_base, 1, early, stderr);
        __fpurge(stdout);
    }
#endif
}
