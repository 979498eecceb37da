/*
 * Decides on each call whether to fetch window input, from the last fetch's time, whether a frame
 * was drawn since, and the X connection's state.
 */
#include "shell/window_input.h"

#include <poll.h>

#include <SDL.h>
#include <SDL_syswm.h>

#include "shell/shell.h"

static const Uint32 longestSkipMs = 500;

static bool drawnSinceFetch = true;
static Uint32 lastFetchTicks;

#if defined(SDL_VIDEO_DRIVER_X11)
static Display* x11Display;
static bool displayLooked;

static bool MayHaveInput()
{
    // The lookup is made once, when a window exists; without an X11 display the answer stays true.
    if (!displayLooked && window) {
        displayLooked = true;
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
            x11Display = info.info.x11.display;
    }
    if (!x11Display)
        return true;
    if (QLength(x11Display) > 0)
        return true;
    pollfd connection = {ConnectionNumber(x11Display), POLLIN, 0};
    // The zero timeout never blocks, and a poll error counts as input, so doubt leads to a fetch.
    return poll(&connection, 1, 0) != 0;
}
#else
static bool MayHaveInput()
{
    return true;
}
#endif

void PumpWindowInput()
{
    const Uint32 now = SDL_GetTicks();
    if (!drawnSinceFetch && now - lastFetchTicks < longestSkipMs && !MayHaveInput())
        return;
    SDL_PumpEvents();
    drawnSinceFetch = false;
    lastFetchTicks = now;
}

void NoteFrameDrawn()
{
    drawnSinceFetch = true;
}
