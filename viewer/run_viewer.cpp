#include "viewer/run_viewer.h"

#include <sched.h>

#include <climits>
#include <cstdio>
#include <string>

#include <OpenThreads/Thread>
#include <osg/GL>
#include <osg/Timer>
#include <osgDB/FileUtils>
#include <osgDB/Registry>
#include <osgViewer/Viewer>

#include "shell/shell.h"
#include "shell/window_input.h"
#include "shell/window_loss.h"
#include "shell/window_size.h"
#include "hw/wiz.h"
#include "events/input_recording.h"
#include "scene/desktop_lighting.h"
#include "viewer/drain_events.h"
#include "controls/controls.h"
#include "controls/steady_trackball.h"
#include "viewer/frame_limit.h"
#include "viewer/frame_uniforms.h"
#include "viewer/load_model.h"
#include "viewer/loaded_heap.h"
#include "viewer/next_model.h"
#include "viewer/replay.h"
#include "viewer/translate_event.h"

int keyDown[KEY_TABLE_SIZE];
int frameCount;
Uint32 lastReportTicks;

static const char* const defaultModelName = "spaceship.osg";
static const int escapeScancode = SDL_SCANCODE_ESCAPE;
static const Sint32 reportPeriodMs = 5000;

const char* ModelName(int argc, char** argv)
{
    if (argc < 2)
        return defaultModelName;
    return argv[1];
}

// The bundled model is found from any working directory: where it is installed beside the
// binary, and in the source tree the build came from.
static void AddBundledDataPaths(const char* sourceDataDir)
{
    osgDB::FilePathList& paths = osgDB::getDataFilePathList();
    if (char* binaryFolder = SDL_GetBasePath()) {
        paths.push_back(std::string(binaryFolder) + WIZVIEW_INSTALLED_DATA_FROM_BINARY);
        SDL_free(binaryFolder);
    }
    if (sourceDataDir)
        paths.push_back(sourceDataDir);
}

// Until the first frame, the window shows the colour the viewer's camera clears to
// (OpenSceneGraph's default), not black or whatever was there: a big model takes seconds.
static void ShowClearColour()
{
    glClearColor(0.2f, 0.2f, 0.4f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
}

int UpdateKeyState(int scancode, int down)
{
    if (scancode >= 0 && scancode < KEY_TABLE_SIZE)
        keyDown[scancode] = down == 1 ? 1 : 0;
    return down != 0 && keyDown[escapeScancode] != 0;
}

int HandleEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_WINDOWEVENT:
        return event.window.event == SDL_WINDOWEVENT_CLOSE;
    case SDL_QUIT:
        return 1;
    case SDL_SYSWMEVENT:
        TakeResizeRequest(event);
        return TakeWindowLoss(event);
    case SDL_KEYDOWN:
        return UpdateKeyState(event.key.keysym.scancode, 1);
    case SDL_KEYUP:
        UpdateKeyState(event.key.keysym.scancode, 0);
        return 0;
    case SDL_MOUSEMOTION:
        printf("mm x=%d y=%d dx=%d dy=%d\n", event.motion.x, event.motion.y, event.motion.xrel,
               event.motion.yrel);
        return 0;
    case SDL_MOUSEBUTTONDOWN:
        printf("md x=%d y=%d\n", event.button.x, event.button.y);
        return 0;
    case SDL_MOUSEBUTTONUP:
        printf("mu x=%d y=%d\n", event.button.x, event.button.y);
        return 0;
    default:
        return 0;
    }
}

void CountFrame(Uint32 ticks)
{
    frameCount += 1;
    ReportFrameRate(ticks);
}

void ReportFrameRate(Uint32 ticks)
{
    const Sint32 elapsed = static_cast<Sint32>(ticks - lastReportTicks);
    if (elapsed < reportPeriodMs)
        return;
    const float seconds = static_cast<float>(static_cast<double>(elapsed) * 0.001);
    const float fps = static_cast<float>(frameCount) / seconds;
    printf("%d frames in %g seconds = %g FPS\n", frameCount, static_cast<double>(seconds),
           static_cast<double>(fps));
    lastReportTicks = ticks;
    frameCount = 0;
}

// Runs frames until a quit request, or until frameLimit frames when it is not 0. As
// osgviewer's run loop: OSG_RUN_FRAME_SCHEME=ON_DEMAND draws a frame only when the viewer
// needs one (an event, a held move, an animation, a pager request), else the loop rests a
// hundredth of a second; OSG_RUN_MAX_FRAME_RATE holds each turn of the loop to at least
// its share of a second.
static void RunFrames(osgViewer::Viewer& viewer, osgViewer::GraphicsWindowEmbedded& graphicsWindow, int frameLimit,
                      double maxFrameRate, osg::ref_ptr<osg::Node>& model)
{
    const bool onDemand = viewer.getRunFrameScheme() == osgViewer::ViewerBase::ON_DEMAND;
    // Worked out once: on the handheld each floating-point operation is a call.
    const bool capped = maxFrameRate > 0;
    const double cappedFrameSeconds = capped ? 1.0 / maxFrameRate : 0;
    const bool paced = onDemand || capped;
    const osg::Timer& timer = *osg::Timer::instance();
    int quit;
    int frames = 0;
    do {
        const osg::Timer_t start = paced ? timer.tick() : 0;
        bool pace = capped;
        double minFrameSeconds = cappedFrameSeconds;
        WIZ_PollInput();
        quit = Replaying() ? TakeReplayedInput(graphicsWindow) : DrainEvents(&graphicsWindow);
        TakeNextModel(viewer, model, quit);
        const bool draw = Replaying() ? ReplayedFrameDrawn() : !onDemand || viewer.checkNeedToDoFrame();
        if (draw) {
            DrawFrame(viewer);
            SDL_GL_SwapWindow(window);
            NoteFrameDrawn();
            CountFrame(SDL_GetTicks());
            frames += 1;
            if (frames == frameLimit)
                quit = 1;
        } else {
            ReportFrameRate(SDL_GetTicks());
            if (minFrameSeconds == 0)
                minFrameSeconds = 0.01;
            pace = true;
        }
        if (EndTurn(viewer, draw))
            quit = 1;
        if (!quit && pace) {
            const double seconds = timer.delta_s(start, timer.tick());
            // A rate so low that its share of a second is past what one sleep takes (about 70
            // minutes) sleeps that long.
            const double rest = 1e6 * (minFrameSeconds - seconds);
            if (rest > 0)
                OpenThreads::Thread::microSleep(rest < UINT_MAX ? static_cast<unsigned int>(rest) : UINT_MAX);
        }
    } while (!quit);
}

void RunViewer(int argc, char** argv, const char* sourceDataDir)
{
    const int frameLimit = FrameLimit();
    const double maxFrameRate = MaxFrameRate();
    AddBundledDataPaths(sourceDataDir);
    ShowClearColour();
    int quit = 0;
    osg::ref_ptr<osg::Node> model =
        LoadModel(ModelName(argc, argv), osgDB::Registry::instance()->getOptions(), quit);
    if (quit)
        ShutdownAndAbandon(0);
    if (!model) {
        printf("No data loaded.\n");
        fflush(stdout);
        return;
    }
    SettleHeapForFrames();
    {
        osgViewer::Viewer viewer;
        // At the window's size now: a resize while the model loaded was taken then.
        int width = 320, height = 240;
        SDL_GetWindowSize(window, &width, &height);
        TakeStartingSize(&width, &height);
        osg::ref_ptr<osgViewer::GraphicsWindowEmbedded> graphicsWindow =
            viewer.setUpViewerAsEmbeddedInWindow(0, 0, ViewerExtent(width), ViewerExtent(height));
        viewer.setSceneData(model.get());
#ifdef OSG_GLES1_AVAILABLE
        LightAsOnDesktopGL(*viewer.getCamera()->getOrCreateStateSet(), *model);
#endif
        osg::ref_ptr<osgGA::TrackballManipulator> trackball = new SteadyTrackball;
        viewer.setCameraManipulator(trackball.get());
        StartFlipping(ModelName(argc, argv));
        AddControls(viewer, trackball.get(), 320, 240, FlipModel);
        SkipUnreadFrameUniforms(viewer);
        cpu_set_t givenProcessors;
        const bool placed = sched_getaffinity(0, sizeof givenProcessors, &givenProcessors) == 0;
        // The window's context is SDL's and stays current: made current again every frame, the
        // scene graph would ask the kernel for the thread's id each time (as osgviewer's run
        // loop, which sets this too, does not).
        viewer.setReleaseContextAtEndOfFrameHint(false);
        viewer.realize();
        // A single-threaded viewer moves the frame loop to processor 0 as it is realized; it
        // goes back to the processors the process was given (taskset, a cgroup).
        if (placed)
            sched_setaffinity(0, sizeof givenProcessors, &givenProcessors);

        RunFrames(viewer, *graphicsWindow, frameLimit, maxFrameRate, model);
        // A quit while the next model loads ends as one while the first loads.
        if (ReadingModel())
            ShutdownAndAbandon(ReplayFailed() ? REPLAY_FAILED_STATUS : 0);

        graphicsWindow = NULL;
    }
    model = NULL;
}
