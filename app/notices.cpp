#include "app/notices.h"

#include <cstdio>

#include <stdio_ext.h>

#include <osg/Notify>

namespace {

class NoticesToStandardError : public osg::NotifyHandler {
public:
    void notify(osg::NotifySeverity, const char* message) { fputs(message, stderr); }
};

}  // namespace

void SendNoticesToStandardError()
{
    osg::setNotifyHandler(new NoticesToStandardError);
#ifdef __GLIBC__
    if (const size_t early = __fpending(stdout)) {
        fwrite(stdout->_IO_write_base, 1, early, stderr);
        __fpurge(stdout);
    }
#endif
}
