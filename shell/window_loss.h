// A window destroyed by another program (X11's XDestroyWindow, which any client may call):
// the run ends as when the window is closed, with one line on standard error, also while the
// model loads. Until then the GL driver's requests on the window fail, each an X error the
// scene graph would print, frame after frame.
#pragma once

#include <SDL.h>

// Once the window is made: SDL hands over the window system's own events (SDL_SYSWMEVENT),
// and X errors about the window are taken here (others go where they went).
void WatchForWindowLoss();

// Whether the record says the window was destroyed; then the loss is noted.
bool TakeWindowLoss(const SDL_Event& record);

// The window is gone: its destruction was seen, or a request on it failed so. Said once on
// standard error as it is first noted.
bool WindowLost();
