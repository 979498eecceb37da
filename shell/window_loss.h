// A window destroyed by another program (X11's XDestroyWindow, which any client may call):
// the run ends as when the window is closed, with one line on standard error, also while the
// model loads. Until then the GL driver's requests on the window fail, each an X error the
// scene graph would print, frame after frame.
#pragma once

#include <SDL.h>

// Before SDL starts its video: X errors are taken here first (those not about the window go
// where they went). SDL keeps the handler it finds, and puts it back as it ends, when the
// requests of its shutdown on a gone window fail.
void CatchWindowErrors();

// Once the window is made: SDL hands over the window system's own events (SDL_SYSWMEVENT).
void WatchForWindowLoss();

// Whether the record says the window was destroyed; then the loss is noted.
bool TakeWindowLoss(const SDL_Event& record);

// The window is gone: its destruction was seen, or a request on it failed so. Said once on
// standard error as it is first noted.
bool WindowLost();
