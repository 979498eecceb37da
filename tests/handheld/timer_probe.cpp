// Loaded into wizview with LD_PRELOAD, as code a user loads into the process would be: at
// the first buffer swap it reads the hardware timer through the executable's exported
// WIZ_TimerRead() and reports the count on stderr.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>

#include <SDL.h>

std::uint32_t WIZ_TimerRead();

extern "C" void SDL_GL_SwapWindow(SDL_Window* window)
{
    static bool reported = false;
    if (!reported) {
        reported = true;
        fprintf(stderr, "probe: WIZ_TimerRead() = %u\n", WIZ_TimerRead());
    }
    using Swap = void (*)(SDL_Window*);
    static Swap real = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    real(window);
}
