// On an X server (DISPLAY): the viewer's fetch of the window system's input is left out
// exactly when there is nothing to fetch. Each case prints a line; the first wrong one
// ends the run with status 1.
#include <dlfcn.h>
#include <poll.h>

#include <cstdio>
#include <cstdlib>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include "shell/shell.h"
#include "shell/window_input.h"

static int fetches;

// Every fetch the code under test makes, counted on its way to SDL's own.
extern "C" void SDL_PumpEvents(void)
{
    static auto real = reinterpret_cast<void (*)(void)>(dlsym(RTLD_NEXT, "SDL_PumpEvents"));
    ++fetches;
    real();
}

static void Expect(bool fetched, const char* what)
{
    static int last;
    const bool wasFetched = fetches != last;
    last = fetches;
    if (wasFetched != fetched) {
        printf("FAIL: %s: %s\n", what, wasFetched ? "fetched" : "not fetched");
        exit(1);
    }
    printf("ok: %s: %s\n", what, fetched ? "fetched" : "not fetched");
}

// Another client sends the window an event, and the test waits until it can be read.
static void SendFromAnotherClient(Display* own, Display* other, Window target)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.format = 32;
    event.xclient.message_type = XInternAtom(other, "WIZVIEW_TEST", False);
    XSendEvent(other, target, False, NoEventMask, &event);
    XSync(other, False);
    pollfd connection = {ConnectionNumber(own), POLLIN, 0};
    if (poll(&connection, 1, 30000) != 1) {
        printf("FAIL: the other client's event never arrived\n");
        exit(1);
    }
}

int main()
{
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        printf("FAIL: SDL: %s\n", SDL_GetError());
        return 1;
    }
    window = SDL_CreateWindow("window input", 0, 0, 64, 64, SDL_WINDOW_SHOWN);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        printf("FAIL: no X11 window: %s\n", SDL_GetError());
        return 1;
    }
    Display* own = info.info.x11.display;
    Display* other = XOpenDisplay(nullptr);
    if (!other) {
        printf("FAIL: no second connection to the X server\n");
        return 1;
    }

    PumpWindowInput();
    Expect(true, "the first turn");
    PumpWindowInput();
    Expect(false, "nothing new");
    NoteFrameDrawn();
    PumpWindowInput();
    Expect(true, "a frame drawn since");
    PumpWindowInput();
    Expect(false, "nothing new after the frame");

    SendFromAnotherClient(own, other, info.info.x11.window);
    PumpWindowInput();
    Expect(true, "an event to read on the connection");
    PumpWindowInput();
    Expect(false, "that event taken");

    // Read off the connection by some other Xlib call: only Xlib's queue holds it.
    SendFromAnotherClient(own, other, info.info.x11.window);
    XEventsQueued(own, QueuedAfterReading);
    PumpWindowInput();
    Expect(true, "an event read into Xlib's queue");

    const Uint32 start = SDL_GetTicks();
    PumpWindowInput();
    Expect(false, "nothing new again");
    while (SDL_GetTicks() - start < 600)
        SDL_Delay(20);
    PumpWindowInput();
    Expect(true, "half a second since the last fetch");

    XCloseDisplay(other);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
