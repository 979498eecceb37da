#include "shell/window_loss.h"

#include <cstdio>

#include <SDL_syswm.h>

#include "shell/x11_window.h"

static bool windowLost;

static void NoteWindowLost()
{
    if (windowLost)
        return;
    windowLost = true;
    fprintf(stderr, "The window was destroyed by another program\n");
}

bool WindowLost()
{
    return windowLost;
}

#if defined(SDL_VIDEO_DRIVER_X11)
typedef int (*ErrorHandler)(Display*, XErrorEvent*);
static ErrorHandler earlierHandler;

// The request that selects a window's events (ChangeWindowAttributes).
static const unsigned char changeWindowAttributes = 2;

// An error saying the window is gone is its loss, and once it is gone every error is one of
// its consequences (the shutdown's requests on it among them); one saying that another
// program takes the window's resizes already (shell/window_size.h) leaves them to it; any
// other goes to the handler there was (the scene graph's, which prints it).
static int TakeWindowErrors(Display* display, XErrorEvent* error)
{
    const bool ours = error->resourceid == WindowXId() && WindowXId() != 0;
    if (ours && (error->error_code == BadWindow || error->error_code == BadDrawable))
        NoteWindowLost();
    if (windowLost)
        return 0;
    if (ours && error->error_code == BadAccess && error->request_code == changeWindowAttributes)
        return 0;
    return earlierHandler ? earlierHandler(display, error) : 0;
}

void CatchWindowErrors()
{
    typedef ErrorHandler (*SetHandler)(ErrorHandler);
    if (SetHandler set = reinterpret_cast<SetHandler>(XlibFunction("XSetErrorHandler")))
        earlierHandler = set(TakeWindowErrors);
}

void WatchForWindowLoss()
{
    if (WindowDisplay())
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool TakeWindowLoss(const SDL_Event& record)
{
    const XEvent* event = X11EventOf(record);
    if (!event || event->type != DestroyNotify || event->xdestroywindow.window != WindowXId())
        return false;
    NoteWindowLost();
    return true;
}
#else
void CatchWindowErrors()
{
}

void WatchForWindowLoss()
{
}

bool TakeWindowLoss(const SDL_Event&)
{
    return false;
}
#endif
