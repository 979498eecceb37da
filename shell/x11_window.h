// The window's X11 side, where SDL drives an X display: its connection and its window, and
// the few Xlib calls wizview makes itself, taken from the Xlib that SDL loaded (wizview does
// not link it). Elsewhere (another video driver, the handheld) there is none of it.
#pragma once

#include <SDL.h>

struct _XDisplay;
union _XEvent;

// An Xlib function, from the Xlib already loaded; NULL where none is.
void* XlibFunction(const char* name);

// SDL's connection to the X server of the window, or NULL (no window yet, or not on X11).
struct _XDisplay* WindowDisplay();
// The window's X id, or 0.
unsigned long WindowXId();

// The X event an SDL_SYSWMEVENT record hands over (SDL's window system events, once they are
// on: shell/window_loss.h), or NULL for any other record.
const union _XEvent* X11EventOf(const SDL_Event& record);

// Whether the X connection has events for SDL to fetch: in Xlib's queue, or to be read (no
// round trip). False where there is no X window.
bool XEventsWaiting();

// The window's size as the X server has it now (one round trip): what the GL driver draws
// at, whatever SDL was last told. False where there is no X window or it is gone.
bool WindowSizeInServer(int* width, int* height);

// Whether a window manager manages the window: its parent, the root or the manager's frame,
// has another program take the requests to configure its children (SubstructureRedirect).
bool WindowManaged();

// From now on the X server does not resize the window for other programs: it asks wizview
// instead, with a ResizeRequest event. Only where no window manager manages the window (its
// own resizes of the window, asked for by wizview, would come back as requests, for ever):
// false there, and where there is no X window. (Where another program took them first, the
// server says so by an error.)
bool RedirectResizesHere();
// Other programs' resizes are the X server's again (a window manager has come).
void StopRedirectingResizes();

// Tells a window manager the window's largest size (its WM_NORMAL_HINTS), as SDL would, but
// without SDL's resize to the size it last heard of.
void HintLargestSize(int side);
