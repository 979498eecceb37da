// Hands SDL input records to the viewer's event queue.
#pragma once

#include <SDL.h>
#include <osgGA/EventQueue>

// Forwards key, mouse and resize records with the queue's current time; returns 1 when the
// record was forwarded, 0 for every other kind.
int TranslateEvent(const SDL_Event& event, osgGA::EventQueue& queue);

// The width or height of the window as the viewer is told it: at least 2 pixels, at most
// the largest side it draws at (shell/window_size.h). The scene graph maps the pointer onto
// -1 .. 1 across 0 .. width - 1 (and height - 1): in a window one pixel wide or high that
// divides by zero, and a drag sends the trackball's camera to NaN for good.
int ViewerExtent(int pixels);

// The key value the viewer receives for a keysym: the character the key types, the
// viewer's own symbol for keys that type none, or 0.
int ViewerKey(const SDL_Keysym& keysym);
