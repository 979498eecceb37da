// Loaded into wizview with LD_PRELOAD, as code a user loads into the process would be.
// At the first buffer swap it reads the hardware timer through the executable's exported
// WIZ_TimerRead() and reports the count on stderr. With PROBE_EVENTS set it also logs the
// kind of every record the frame loop takes from SDL's queue, and the end of every frame.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <SDL.h>

std::uint32_t WIZ_TimerRead();

namespace {

template <typename Function>
Function Real(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

const bool logEvents = getenv("PROBE_EVENTS") != nullptr;

const char* KindOf(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_KEYDOWN: return "key-down";
    case SDL_KEYUP: return "key-up";
    case SDL_MOUSEMOTION: return "mouse-motion";
    case SDL_MOUSEBUTTONDOWN: return "mouse-down";
    case SDL_MOUSEBUTTONUP: return "mouse-up";
    default: return nullptr;
    }
}

}  // namespace

extern "C" int SDL_PollEvent(SDL_Event* event)
{
    static auto real = Real<int (*)(SDL_Event*)>("SDL_PollEvent");
    const int taken = real(event);
    if (taken && logEvents && event)
        if (const char* kind = KindOf(*event))
            fprintf(stderr, "probe: event %s\n", kind);
    return taken;
}

extern "C" void SDL_GL_SwapWindow(SDL_Window* window)
{
    static bool reported = false;
    if (!reported) {
        reported = true;
        fprintf(stderr, "probe: WIZ_TimerRead() = %u\n", WIZ_TimerRead());
    }
    if (logEvents)
        fprintf(stderr, "probe: frame\n");
    static auto real = Real<void (*)(SDL_Window*)>("SDL_GL_SwapWindow");
    real(window);
}
