// Input records shared by the producers (button and touchscreen readers) and the
// consumers (run loop, scene event adapter). Every record starts zero-initialised so
// nothing uninitialised reaches SDL's queue.
#pragma once

#include <SDL.h>

// Key down or key up (type SDL_KEYDOWN / SDL_KEYUP) for a scancode; the key symbol is
// the scancode with bit 30 set and no modifier is held.
SDL_Event MakeKeyRecord(Uint32 type, int scancode);

// Left-button press or release (type SDL_MOUSEBUTTONDOWN / SDL_MOUSEBUTTONUP) at a position.
SDL_Event MakeMouseButtonRecord(Uint32 type, int x, int y);

// Motion with the left button held, to (x, y), moved by (xrel, yrel).
SDL_Event MakeMouseMotionRecord(int x, int y, int xrel, int yrel);
