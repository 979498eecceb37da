/*
 * Filters SDL's compiled-in drivers into a comma-separated hint, keeping SDL's order of
 * preference.
 */
#include "app/video_driver.h"

#include <string>

#include <SDL.h>

void AllowOnlyVisibleVideoDrivers()
{
    // SDL_GetHint also sees the environment variable, so a user's choice stands.
    if (SDL_GetHint(SDL_HINT_VIDEODRIVER))
        return;
    std::string visible;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string name = SDL_GetVideoDriver(i);
        if (name == "offscreen" || name == "dummy" || name == "evdev")
            continue;
        visible += (visible.empty() ? "" : ",") + name;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, visible.c_str());
}
