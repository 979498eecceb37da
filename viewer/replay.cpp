#include "viewer/replay.h"

#include <math.h>
#include <cstdio>
#include <cstring>

#include <SDL.h>
#include <osg/Timer>
#include <osgGA/EventQueue>

#include "events/input_recording.h"
#include "shell/shell.h"
#include "shell/window_size.h"
#include "shell/x11_window.h"
#include "viewer/drain_events.h"

static InputFrame replayed;
static bool turnTimed = false;  // the turn's frame was drawn at turnMicroseconds
static uint64_t turnMicroseconds = 0;
static uint64_t lastLiveMicroseconds = 0;
// The window's size in the replay so far: the recording's start, then each replayed resize.
static int replayedWidth = 320, replayedHeight = 240;
static bool saidKeptElsewhere = false;

static int Within(int side)
{
    return side < LargestWindowSide() ? side : LargestWindowSide();
}

// The window has the replay's size whatever another program does to it (a tiling window
// manager resizes every window it shows), so that the pictures are the recording's. Where
// the window stays at another size, that is said once: the pictures then differ.
static void KeepReplayedSize()
{
    int width = replayedWidth, height = replayedHeight;
    if (!window)
        return;
    SDL_GetWindowSize(window, &width, &height);
    if (width == replayedWidth && height == replayedHeight)
        return;
    SDL_SetWindowSize(window, replayedWidth, replayedHeight);
    if (!saidKeptElsewhere && WindowSizeInServer(&width, &height) &&
        (width != replayedWidth || height != replayedHeight)) {
        saidKeptElsewhere = true;
        fprintf(stderr, "The window is kept at %dx%d by another program: the replay's pictures, drawn at the recorded %dx%d, differ from the recording's\n",
                width, height, replayedWidth, replayedHeight);
    }
}

int TakeReplayedInput(osgViewer::GraphicsWindow& graphicsWindow)
{
    // Live input as while the model loads: nothing reaches the viewer, a quit ends the loop.
    int quit = DrainEvents(NULL);
    if (!NextReplayedFrame(replayed)) {
        replayed.drawn = false;
        replayed.modelTaken = false;
        return 1;
    }
    for (std::size_t i = 0; i < replayed.records.size(); ++i) {
        const SDL_Event& record = replayed.records[i];
        if (record.type == SDL_WINDOWEVENT && record.window.event == SDL_WINDOWEVENT_RESIZED) {
            replayedWidth = Within(record.window.data1);
            replayedHeight = Within(record.window.data2);
        }
        if (TakeRecord(record, graphicsWindow))
            quit = 1;
    }
    KeepReplayedSize();
    return quit;
}

bool ReplayedFrameDrawn()
{
    return replayed.drawn;
}

bool ReplayedModelTaken()
{
    return replayed.modelTaken;
}

// The viewer's clock now, in whole microseconds, never behind a time taken before.
static uint64_t LiveMicroseconds(const osgViewer::Viewer& viewer)
{
    const osg::Timer& timer = *osg::Timer::instance();
    const double now = timer.delta_u(viewer.getStartTick(), timer.tick());
    const uint64_t microseconds = now > 0 ? static_cast<uint64_t>(::llround(now)) : 0;
    if (microseconds > lastLiveMicroseconds)
        lastLiveMicroseconds = microseconds;
    return lastLiveMicroseconds;
}

static void StampEvents(osgGA::EventQueue& queue, double seconds)
{
    osgGA::EventQueue::Events events;
    queue.copyEvents(events);
    for (osgGA::EventQueue::Events::iterator event = events.begin(); event != events.end(); ++event)
        (*event)->setTime(seconds);
}

void DrawFrame(osgViewer::Viewer& viewer)
{
    turnTimed = Recording() || Replaying();
    if (!turnTimed) {
        viewer.frame();
        return;
    }
    if (viewer.done())
        return;
    turnMicroseconds = Replaying() ? replayed.microseconds : LiveMicroseconds(viewer);
    const double seconds = static_cast<double>(turnMicroseconds) / 1e6;
    // ViewerBase::frame's steps, with the frame stamp's time set to the turn's: the viewer
    // would take it from its own clock. The events the turn took get the same time, so that
    // the manipulators see the same intervals.
    if (viewer.getFrameStamp()->getFrameNumber() == 0)
        viewer.init();
    viewer.advance(seconds);
    viewer.getFrameStamp()->setReferenceTime(seconds);
    StampEvents(*viewer.getEventQueue(), seconds);
    osgViewer::Viewer::Windows windows;
    viewer.getWindows(windows);
    for (osgViewer::Viewer::Windows::iterator graphicsWindow = windows.begin(); graphicsWindow != windows.end();
         ++graphicsWindow)
        StampEvents(*(*graphicsWindow)->getEventQueue(), seconds);
    viewer.eventTraversal();
    viewer.updateTraversal();
    viewer.renderingTraversals();
}

void TakeStartingSize(int* width, int* height)
{
    if (Replaying()) {
        *width = replayedWidth;
        *height = replayedHeight;
        KeepReplayedSize();
        return;
    }
    if (KeepWindowWithinLargest(*width, *height)) {
        *width = Within(*width);
        *height = Within(*height);
    }
    if (!Recording() || (*width == 320 && *height == 240))
        return;
    SDL_Event resized;
    std::memset(&resized, 0, sizeof resized);
    resized.type = SDL_WINDOWEVENT;
    resized.window.event = SDL_WINDOWEVENT_RESIZED;
    resized.window.data1 = *width;
    resized.window.data2 = *height;
    RecordInput(resized);
}

int EndTurn(osgViewer::Viewer& viewer, bool drawn)
{
    if (Recording()) {
        uint64_t microseconds = turnMicroseconds;
        if (!drawn || !turnTimed)
            microseconds = Replaying() ? replayed.microseconds : LiveMicroseconds(viewer);
        RecordFrame(microseconds, drawn);
    }
    turnTimed = false;
    return Replaying() && ReplayFinished();
}
