/*
 * Builds SDL events by hand: each function clears the whole union, then sets the type and that
 * type's own fields. The timestamp and window number stay 0.
 */
#include "events/event_records.h"

#include <cstring>

SDL_Event MakeKeyRecord(Uint32 type, int scancode)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    // Any type but SDL_KEYDOWN counts as released.
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
    // Scancode 40 gives 0x40000028, not the '\r' SDL's own symbol for Return has.
    e.key.keysym.sym = SDL_SCANCODE_TO_KEYCODE(scancode);
    e.key.keysym.mod = KMOD_NONE;
    return e;
}

SDL_Event MakeMouseButtonRecord(Uint32 type, int x, int y)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event MakeMouseMotionRecord(int x, int y, int xrel, int yrel)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_MOUSEMOTION;
    e.motion.which = 0;
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = xrel;
    e.motion.yrel = yrel;
    return e;
}
