// A real GL context for tests, on SDL's offscreen video driver (no display needed).
#pragma once

#include <string>

#include <SDL.h>

// Brings up SDL video, a hidden 64x64 window and a current GL context on construction. A failure
// leaves SDL's message in error_, so check ok() before making GL calls; the destructor releases
// whatever was reached, in reverse order.
class GLContextForTest {
public:
    GLContextForTest(int profile, int major, int minor)
    {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_Init(SDL_INIT_VIDEO) < 0) {
            error_ = SDL_GetError();
            return;
        }
        // SDL applies these attributes to windows and contexts created afterwards, so they must be
        // set before SDL_CreateWindow.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
        window_ = SDL_CreateWindow("test", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window_)
            context_ = SDL_GL_CreateContext(window_);
        // context_ is also null when the window failed, so one test covers both.
        if (!context_ || SDL_GL_MakeCurrent(window_, context_) < 0)
            error_ = SDL_GetError();
    }
    ~GLContextForTest()
    {
        if (context_)
            SDL_GL_DeleteContext(context_);
        if (window_)
            SDL_DestroyWindow(window_);
        SDL_Quit();
    }
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    SDL_Window* window() const { return window_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::string error_;
};
