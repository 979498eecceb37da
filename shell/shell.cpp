/*
 * Ends the process, deleting the GL context before SDL, which made it, is closed.
 */
#include "shell/shell.h"

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

#include "hw/wiz.h"

SDL_Window* window = NULL;
SDL_GLContext glContext = NULL;

void Shutdown()
{
    if (glContext)
        SDL_GL_DeleteContext(glContext);
    WIZ_HardwareClose();
    SDL_Quit();
}

void ShutdownAndExit(int status)
{
    Shutdown();
    exit(status);
}

void ShutdownAndAbandon(int status)
{
    Shutdown();
    // _exit does not flush stdio, so buffered output would be lost.
    fflush(stdout);
    fflush(stderr);
    _exit(status);
}
