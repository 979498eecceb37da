/*
 * Skips a fetch only when no frame was drawn, the last fetch is recent and X has nothing waiting.
 */
#include "shell/window_input.h"

#include <SDL.h>

#include "shell/x11_window.h"

static const Uint32 longestSkipMs = 500;

static bool drawnSinceFetch = true;
static Uint32 lastFetchTicks;

// Without X, every fetch may find something.
static bool MayHaveInput()
{
    return !WindowDisplay() || XEventsWaiting();
}

void PumpWindowInput()
{
    const Uint32 now = SDL_GetTicks();
    // Unsigned subtraction gives the right interval even when the tick count wraps.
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
