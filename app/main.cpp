#include <cstdio>
#include <cstdlib>

#include <osg/GL>

#include "app/display_loss.h"
#include "app/ending_signals.h"
#include "app/notices.h"
#include "app/quit_signals.h"
#include "shell/shell.h"
#include "shell/window_loss.h"
#include "shell/window_size.h"
#include "app/standard_streams.h"
#include "app/usage.h"
#include "app/video_driver.h"
#include "app/wayland_messages.h"
#include "events/input_recording.h"
#include "hw/wiz.h"
#include "viewer/run_viewer.h"

static void RequestGLAttributes()
{
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 6);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
#ifdef OSG_GLES1_AVAILABLE
    // The scene-graph library draws with OpenGL ES 1; anything else gets SDL's default context.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
#endif
}

int main(int argc, char** argv)
{
    if (AnswerHelpOrVersion(argc, argv))
        return 0;
    // Before anything is opened: a device of ours must never become standard output.
    if (OpenStandardStreams() != 0)
        exit(-1);
    // Each line is out when printed, whatever standard output is connected to.
    setvbuf(stdout, NULL, _IOLBF, 0);
    SendNoticesToStandardError();
    InstallQuitSignals();
    InstallEndingSignals();
    // However the process ends from here on (a library's exit included), the timer stops.
    atexit(WIZ_HardwareClose);

    // A replay file is read through before anything is opened: a bad one ends the run here.
    if (!StartReplay(getenv("WIZVIEW_REPLAY")))
        exit(REPLAY_FAILED_STATUS);
    // A replay's pictures are drawn at the recorded sizes, whatever other programs ask for.
    if (Replaying())
        HoldWindowSize();

    if (WIZ_HardwareOpen() != 0)
        ShutdownAndExit(-1);
    // Once the registers are this run's: a run refused there empties no recording.
    StartRecording(getenv("WIZVIEW_RECORD"));

    // Quit signals are wizview's own (quitSignal), also while the model loads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL's X11 video opens Xlib's input method, which parses the locale's whole Compose
    // table (thousands of lines, a tenth of the start-up's instructions); wizview reads
    // keys, never composed text, so the table it reads is empty.
    setenv("XCOMPOSEFILE", "/dev/null", 1);
    AllowOnlyVisibleVideoDrivers();
    CatchWindowErrors();
    QuietWaylandMessages();
    const int videoStarted = SDL_Init(SDL_INIT_VIDEO);
    RestoreWaylandMessages();
    if (videoStarted < 0) {
        fprintf(stderr, "Can't init default SDL video driver: %s\n", SDL_GetError());
        exit(-1);
    }
    CatchDisplayLoss();

    // SDL2 opens every window on the first display; asking for its bounds tells whether it exists.
    SDL_Rect firstDisplay;
    if (SDL_GetDisplayBounds(0, &firstDisplay) < 0) {
        fprintf(stderr, "Can't attach to first display: %s\n", SDL_GetError());
        exit(-1);
    }

    RequestGLAttributes();

    window = SDL_CreateWindow("Test OpenSceneGraph", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                              320, 240, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!window) {
        fprintf(stderr, "Can't create window: %s\n", SDL_GetError());
        ShutdownAndExit(1);
    }

    glContext = SDL_GL_CreateContext(window);
    if (!glContext) {
        fprintf(stderr, "Can't create OpenGL ES context: %s\n", SDL_GetError());
        ShutdownAndExit(1);
    }

    if (SDL_GL_MakeCurrent(window, glContext) < 0) {
        fprintf(stderr, "Can't set current OpenGL ES context: %s\n", SDL_GetError());
        ShutdownAndExit(1);
    }

    SDL_GL_SetSwapInterval(1);
    SetupProjection(320, 240);
    WatchForWindowLoss();
    DecideLargestWindowSize();

#ifdef WIZVIEW_SOURCE_DATA_DIR
    RunViewer(argc, argv, WIZVIEW_SOURCE_DATA_DIR);
#else
    RunViewer(argc, argv, NULL);
#endif

    StopRecording();
    Shutdown();
    return ReplayFailed() ? REPLAY_FAILED_STATUS : 0;
}
