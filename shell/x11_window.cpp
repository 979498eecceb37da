#include "shell/x11_window.h"

#include <dlfcn.h>
#include <poll.h>

#include <SDL.h>
#include <SDL_syswm.h>

#include "shell/shell.h"

void* XlibFunction(const char* name)
{
    // Looked for again until found: an SDL that loads Xlib itself does so as its video starts.
    static void* xlib;
    if (!xlib)
        xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    return xlib ? dlsym(xlib, name) : NULL;
}

#if defined(SDL_VIDEO_DRIVER_X11)
static Display* x11Display;
static Window x11Window;
static bool windowLooked;

static void LookAtWindow()
{
    if (windowLooked || !window)
        return;
    windowLooked = true;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        x11Display = info.info.x11.display;
        x11Window = info.info.x11.window;
    }
}

struct _XDisplay* WindowDisplay()
{
    LookAtWindow();
    return x11Display;
}

unsigned long WindowXId()
{
    LookAtWindow();
    return x11Window;
}

const XEvent* X11EventOf(const SDL_Event& record)
{
    if (record.type != SDL_SYSWMEVENT || !record.syswm.msg || record.syswm.msg->subsystem != SDL_SYSWM_X11)
        return NULL;
    return &record.syswm.msg->msg.x11.event;
}

bool XEventsWaiting()
{
    LookAtWindow();
    if (!x11Display)
        return false;
    if (QLength(x11Display) > 0)
        return true;
    pollfd connection = {ConnectionNumber(x11Display), POLLIN, 0};
    return poll(&connection, 1, 0) != 0;
}

bool WindowSizeInServer(int* width, int* height)
{
    typedef Status (*GetGeometry)(Display*, Drawable, Window*, int*, int*, unsigned int*, unsigned int*,
                                  unsigned int*, unsigned int*);
    static GetGeometry getGeometry = reinterpret_cast<GetGeometry>(XlibFunction("XGetGeometry"));
    LookAtWindow();
    Window root;
    int x, y;
    unsigned int w, h, border, depth;
    if (!x11Display || !getGeometry || !getGeometry(x11Display, x11Window, &root, &x, &y, &w, &h, &border, &depth))
        return false;
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}

bool RedirectResizesHere()
{
    typedef Status (*GetAttributes)(Display*, Window, XWindowAttributes*);
    typedef int (*SelectInput)(Display*, Window, long);
    GetAttributes getAttributes = reinterpret_cast<GetAttributes>(XlibFunction("XGetWindowAttributes"));
    SelectInput selectInput = reinterpret_cast<SelectInput>(XlibFunction("XSelectInput"));
    LookAtWindow();
    XWindowAttributes attributes;
    if (!x11Display || !getAttributes || !selectInput || !getAttributes(x11Display, x11Window, &attributes))
        return false;
    // SDL's own selection stays as it was.
    selectInput(x11Display, x11Window, attributes.your_event_mask | ResizeRedirectMask);
    return true;
}

bool KeysDownInServer(char keys[32])
{
    typedef int (*QueryKeymap)(Display*, char*);
    static QueryKeymap queryKeymap = reinterpret_cast<QueryKeymap>(XlibFunction("XQueryKeymap"));
    LookAtWindow();
    return x11Display && queryKeymap && queryKeymap(x11Display, keys);
}
#else
struct _XDisplay* WindowDisplay()
{
    return NULL;
}

unsigned long WindowXId()
{
    return 0;
}

const union _XEvent* X11EventOf(const SDL_Event&)
{
    return NULL;
}

bool XEventsWaiting()
{
    return false;
}

bool WindowSizeInServer(int*, int*)
{
    return false;
}

bool RedirectResizesHere()
{
    return false;
}

bool KeysDownInServer(char*)
{
    return false;
}
#endif
