/*
 * Reaches the X11 window beneath SDL's and asks the X server about it, or changes its event mask
 * and size hints. LookAtWindow takes the display and window id from SDL once, and the other
 * functions share them. Xlib's functions are looked up by name at run time through XlibFunction.
 * In a build without SDL's X11 driver, stubs answer null, zero or false instead.
 */
#include "shell/x11_window.h"

#include <dlfcn.h>
#include <poll.h>

#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xutil.h>
#endif

#include "shell/shell.h"

void* XlibFunction(const char* name)
{
    // Looked for again until found: an SDL that loads Xlib itself does so as its video starts.
    static void* xlib;
    // RTLD_NOLOAD finds the library only if the process has it loaded already; until then the
    // answer is null.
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
    // Before the window exists the flag stays down, so a later call tries again. After one real
    // look the result is kept, a null display and zero id under another video driver included.
    if (windowLooked || !window)
        return;
    windowLooked = true;
    SDL_SysWMinfo info;
    // SDL fills in the structure only for a caller that states the version it was built with.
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

// The event returned lies inside the record's own message: use it only while handling that record.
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
    // Events Xlib has already read no longer show on the connection, so its queue is checked as
    // well as the socket.
    if (QLength(x11Display) > 0)
        return true;
    pollfd connection = {ConnectionNumber(x11Display), POLLIN, 0};
    // A timeout of zero never waits. An error from poll (-1) counts as input too, so the caller
    // fetches rather than skips.
    return poll(&connection, 1, 0) != 0;
}

static bool AttributesOf(Window of, XWindowAttributes* attributes)
{
    typedef Status (*GetAttributes)(Display*, Window, XWindowAttributes*);
    static GetAttributes getAttributes = reinterpret_cast<GetAttributes>(XlibFunction("XGetWindowAttributes"));
    LookAtWindow();
    return x11Display && of && getAttributes && getAttributes(x11Display, of, attributes);
}

bool WindowSizeInServer(int* width, int* height)
{
    XWindowAttributes attributes;
    if (!AttributesOf(x11Window, &attributes))
        return false;
    *width = attributes.width;
    *height = attributes.height;
    return true;
}

// The window counts as managed when some client has selected SubstructureRedirect on its parent,
// be that the root or a manager's frame; all_event_masks joins the selections of all clients.
bool WindowManaged()
{
    typedef Status (*QueryTree)(Display*, Window, Window*, Window*, Window**, unsigned int*);
    typedef int (*Free)(void*);
    static QueryTree queryTree = reinterpret_cast<QueryTree>(XlibFunction("XQueryTree"));
    static Free xFree = reinterpret_cast<Free>(XlibFunction("XFree"));
    LookAtWindow();
    Window root = 0, parent = 0, *children = NULL;
    unsigned int count = 0;
    if (!x11Display || !queryTree || !xFree || !queryTree(x11Display, x11Window, &root, &parent, &children, &count))
        return false;
    // Only the parent is wanted, but XQueryTree also allocates the list of children, which the
    // caller must free.
    if (children)
        xFree(children);
    XWindowAttributes attributes;
    return AttributesOf(parent, &attributes) && (attributes.all_event_masks & SubstructureRedirectMask) != 0;
}

// The window's events as selected, with other programs' resizes or without; what SDL
// selects stays as it was.
static void SelectResizes(bool redirected)
{
    typedef int (*SelectInput)(Display*, Window, long);
    static SelectInput selectInput = reinterpret_cast<SelectInput>(XlibFunction("XSelectInput"));
    XWindowAttributes attributes;
    if (!selectInput || !AttributesOf(x11Window, &attributes))
        return;
    // XSelectInput replaces this client's whole mask, so the present one is read back and a single
    // bit changed; otherwise SDL would lose its key and pointer events.
    const long others = attributes.your_event_mask & ~ResizeRedirectMask;
    selectInput(x11Display, x11Window, redirected ? others | ResizeRedirectMask : others);
}

bool RedirectResizesHere()
{
    // The display is read without a look at the window first: DecideLargestWindowSize calls
    // HintLargestSize before this, which has looked.
    if (!x11Display || WindowManaged())
        return false;
    SelectResizes(true);
    // True means asked, not granted: the server lets one client hold this selection, and a refusal
    // arrives as a BadAccess error, which TakeWindowErrors handles.
    return true;
}

void StopRedirectingResizes()
{
    SelectResizes(false);
}

void HintLargestSize(int side)
{
    typedef XSizeHints* (*AllocSizeHints)();
    typedef Status (*GetHints)(Display*, Window, XSizeHints*, long*);
    typedef void (*SetHints)(Display*, Window, XSizeHints*);
    typedef int (*Free)(void*);
    static AllocSizeHints allocSizeHints = reinterpret_cast<AllocSizeHints>(XlibFunction("XAllocSizeHints"));
    static GetHints getHints = reinterpret_cast<GetHints>(XlibFunction("XGetWMNormalHints"));
    static SetHints setHints = reinterpret_cast<SetHints>(XlibFunction("XSetWMNormalHints"));
    static Free xFree = reinterpret_cast<Free>(XlibFunction("XFree"));
    LookAtWindow();
    XSizeHints* hints = x11Display && allocSizeHints && getHints && setHints && xFree ? allocSizeHints() : NULL;
    if (!hints)
        return;
    long given = 0;
    // The hints are written back whole, so those already set are read first and kept; with none to
    // read, the flags start empty and only the maximum size counts.
    if (!getHints(x11Display, x11Window, hints, &given))
        hints->flags = 0;
    hints->max_width = side;
    hints->max_height = side;
    hints->flags |= PMaxSize;
    setHints(x11Display, x11Window, hints);
    xFree(hints);
}

#else
// A null display makes PumpWindowInput fetch on every call.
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

bool WindowManaged()
{
    return false;
}

bool RedirectResizesHere()
{
    return false;
}

void StopRedirectingResizes()
{
}

void HintLargestSize(int)
{
}
#endif
