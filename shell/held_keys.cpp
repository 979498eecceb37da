#include "shell/held_keys.h"

#include <cstring>

#include <SDL_syswm.h>

#include "shell/x11_window.h"

#if defined(SDL_VIDEO_DRIVER_X11)
// One bit an X keycode, as the X server's KeymapNotify gives them.
static char heldBefore[32];
// The X event just taken is a held key's repeat: SDL's key-down record for it comes next.
static bool repeatComing;

static bool HeldBefore(unsigned int keycode)
{
    return keycode < 256 && (heldBefore[keycode / 8] & (1 << (keycode % 8))) != 0;
}

bool HeldKeysRepeat(const SDL_Event& record)
{
    if (record.type == SDL_KEYDOWN) {
        // The pad's records name no window: none is a repeat of the X server's.
        const bool repeat = repeatComing && record.key.windowID != 0;
        repeatComing = false;
        return repeat;
    }
    // SDL hands each X event over before the records it makes of it.
    const XEvent* event = X11EventOf(record);
    if (!event)
        return false;
    repeatComing = event->type == KeyPress && HeldBefore(event->xkey.keycode);
    if (event->type == KeyRelease && event->xkey.keycode < 256)
        heldBefore[event->xkey.keycode / 8] &= static_cast<char>(~(1 << (event->xkey.keycode % 8)));
    // The keys down as the pointer entered the window or it got the keyboard, in the order of
    // the events: a key that goes down after it comes after it.
    if (event->type == KeymapNotify)
        std::memcpy(heldBefore, event->xkeymap.key_vector, sizeof heldBefore);
    return false;
}
#else
bool HeldKeysRepeat(const SDL_Event&)
{
    return false;
}
#endif
