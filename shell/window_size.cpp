#include "shell/window_size.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>

#include <SDL_syswm.h>
#include <osg/GL>

#include "shell/shell.h"
#include "shell/x11_window.h"

static const int boundingSide = 8192;
static const double bytesPerPixelKept = 32;  // a 32nd of the memory

static int largestSide = boundingSide;
static bool sizeHeld;
static bool redirected;  // other programs' resizes come here
static bool saidPast;

void DecideLargestWindowSize()
{
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0) {
        const double side = std::sqrt(static_cast<double>(pages) * pageSize / bytesPerPixelKept);
        if (side < largestSide)
            largestSide = side < 2 ? 2 : static_cast<int>(side);
    }
    GLint viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    for (int i = 0; i < 2; ++i)
        if (viewport[i] >= 2 && viewport[i] < largestSide)
            largestSide = viewport[i];
    // Not SDL_SetWindowMaximumSize: besides its hint to a window manager, it resizes the window
    // to the size SDL last heard of, undoing a resize it has not fetched yet.
    HintLargestSize(largestSide);
    redirected = RedirectResizesHere();
}

int LargestWindowSide()
{
    return largestSide;
}

void HoldWindowSize()
{
    sizeHeld = true;
}

bool KeepWindowWithinLargest(int width, int height)
{
    if (width <= largestSide && height <= largestSide)
        return false;
    const int keptWidth = width < largestSide ? width : largestSide;
    const int keptHeight = height < largestSide ? height : largestSide;
    if (window)
        SDL_SetWindowSize(window, keptWidth, keptHeight);
    if (!saidPast) {
        saidPast = true;
        fprintf(stderr, "A resize to %dx%d is past the largest size wizview draws at (%dx%d): the window is made %dx%d\n",
                width, height, largestSide, largestSide, keptWidth, keptHeight);
    }
    return true;
}

#if defined(SDL_VIDEO_DRIVER_X11)
bool TakeResizeRequest(const SDL_Event& record)
{
    const XEvent* event = X11EventOf(record);
    if (event && event->type == ReparentNotify && event->xreparent.window == WindowXId() && redirected &&
        WindowManaged()) {
        // A window manager has come: its resizes of the window are its own, and wizview's go
        // through it.
        StopRedirectingResizes();
        redirected = false;
    }
    if (!event || event->type != ResizeRequest || event->xresizerequest.window != WindowXId())
        return false;
    const int width = event->xresizerequest.width, height = event->xresizerequest.height;
    if (redirected && WindowManaged()) {
        StopRedirectingResizes();
        redirected = false;
    } else if (sizeHeld) {
        return true;
    }
    if (!window || width <= 0 || height <= 0)
        return true;
    if (!KeepWindowWithinLargest(width, height))
        SDL_SetWindowSize(window, width, height);
    // SDL says nothing of a size it was asked for: the frame loop is told as of any resize.
    SDL_Event resized;
    SDL_zero(resized);
    resized.type = SDL_WINDOWEVENT;
    resized.window.event = SDL_WINDOWEVENT_RESIZED;
    resized.window.windowID = SDL_GetWindowID(window);
    SDL_GetWindowSize(window, &resized.window.data1, &resized.window.data2);
    SDL_PushEvent(&resized);
    return true;
}
#else
bool TakeResizeRequest(const SDL_Event&)
{
    return false;
}
#endif
