#include "app/display_loss.h"

#include <cstdio>

#include <unistd.h>

#include "hw/wiz.h"
#include "shell/x11_window.h"

// Xlib's XIOErrorHandler. SDL loads Xlib itself; wizview does not link it.
typedef int (*IOErrorHandler)(void* display);

static int LeaveOnDisplayLoss(void*)
{
    fprintf(stderr, "Lost the connection to the display\n");
    fflush(stdout);
    fflush(stderr);
    WIZ_HardwareClose();
    // Not exit(): the libraries' exit-time clean-up would talk to the lost server again.
    _exit(DISPLAY_LOST_STATUS);
}

void CatchDisplayLoss()
{
    typedef IOErrorHandler (*SetHandler)(IOErrorHandler);
    if (SetHandler set = reinterpret_cast<SetHandler>(XlibFunction("XSetIOErrorHandler")))
        set(LeaveOnDisplayLoss);
}
