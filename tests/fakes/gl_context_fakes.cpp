// Stands in for the SDL calls that no real environment here makes fail (a missing first
// display, a GL context that cannot be made or made current): linked into a copy of
// wizview, these definitions take precedence over the shared SDL library's. At exit the
// copy reports on stderr how many contexts were made and deleted.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include <SDL.h>

namespace {

int contextsMade = 0;
int contextsDeleted = 0;
int othersDeleted = 0;
SDL_GLContext madeContext = NULL;

template <typename Function>
Function Real(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

void Report()
{
    fprintf(stderr, "fake: contexts made %d, deleted %d, others deleted %d\n", contextsMade,
            contextsDeleted, othersDeleted);
}

const int reportRegistered = atexit(Report);

}  // namespace

extern "C" {

#ifdef FAKE_NO_DISPLAY
int SDL_GetDisplayBounds(int, SDL_Rect*)
{
    SDL_SetError("fake: no display for this test");
    return -1;
}
#endif

SDL_GLContext SDL_GL_CreateContext(SDL_Window* window)
{
#ifdef FAKE_NO_CONTEXT
    (void)window;
    SDL_SetError("fake: no context for this test");
    return NULL;
#else
    madeContext = Real<SDL_GLContext (*)(SDL_Window*)>("SDL_GL_CreateContext")(window);
    if (madeContext)
        ++contextsMade;
    return madeContext;
#endif
}

#ifdef FAKE_NOT_CURRENT
int SDL_GL_MakeCurrent(SDL_Window*, SDL_GLContext)
{
    SDL_SetError("fake: cannot make the context current");
    return -1;
}
#endif

void SDL_GL_DeleteContext(SDL_GLContext context)
{
    if (context && context == madeContext)
        ++contextsDeleted;
    else
        ++othersDeleted;
    Real<void (*)(SDL_GLContext)>("SDL_GL_DeleteContext")(context);
}
}
