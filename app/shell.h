// Start-up and shutdown of the process: the window, its GL context and the projection.
#pragma once

#include <SDL.h>

extern SDL_Window* window;       // null when creation failed
extern SDL_GLContext glContext;  // null while there is none

int SetupProjection(int width, int height);
void Shutdown();
[[noreturn]] void ShutdownAndExit(int status);
