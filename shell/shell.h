// Start-up and shutdown of the process: the window, its GL context and the projection.
#pragma once

#include <SDL.h>

extern SDL_Window* window;       // null when creation failed
extern SDL_GLContext glContext;  // null while there is none

int SetupProjection(int width, int height);
void Shutdown();
void ShutdownAndExit(int status) __attribute__((noreturn));

// For a quit while another thread is still busy (a model that is still loading): the
// shutdown, the output flushed, and the process ended at once with the status, without the
// exit-time clean-up of the libraries that thread is using.
void ShutdownAndAbandon(int status) __attribute__((noreturn));
