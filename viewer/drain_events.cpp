/*
 * Takes records off SDL's queue in bounded batches and reports whether the loop should end. With a
 * graphics window, a record goes through recording, translation and handling in turn; without one,
 * it goes to handling alone. A quit does not cut the batch short: the flag is set and the records
 * behind it are still taken.
 */
#include "viewer/drain_events.h"

#include <SDL.h>

#include "events/input_recording.h"
#include "shell/quit_flag.h"
#include "shell/held_keys.h"
#include "shell/window_input.h"
#include "shell/window_loss.h"
#include "shell/window_size.h"
#include "viewer/run_viewer.h"
#include "viewer/translate_event.h"

static bool IsMouseRecord(const SDL_Event& event)
{
    return event.type == SDL_MOUSEMOTION || event.type == SDL_MOUSEBUTTONDOWN ||
           event.type == SDL_MOUSEBUTTONUP || event.type == SDL_MOUSEWHEEL;
}

int DrainEvents(osgViewer::GraphicsWindow* graphicsWindow)
{
    int quit = 0;
    PumpWindowInput();
    SDL_Event event;
    for (int taken = 0; taken < MAX_RECORDS_PER_DRAIN; ++taken) {
        // SDL_PeepEvents does not pump, so the window's input has to be fetched before the loop; 0
        // (empty queue) and a negative result (an error) both end the batch.
        if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) <= 0)
            break;
        if (HeldKeysRepeat(event))
            continue;
        if (graphicsWindow) {
            if (TakeRecord(event, *graphicsWindow))
                quit = 1;
            continue;
        }
        if (IsMouseRecord(event))
            continue;
        if (HandleEvent(event))
            quit = 1;
    }
    // Looked at after the batch, so a quit signal that arrived during it counts in this call.
    return quit || quitSignal || WindowLost();
}

int TakeRecord(const SDL_Event& event, osgViewer::GraphicsWindow& graphicsWindow)
{
    RecordInput(event);
    TranslateEvent(event, *graphicsWindow.getEventQueue());
    // The event queue maps the mouse to the new size; the graphics window's cameras take the
    // new viewport and aspect.
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_RESIZED) {
        KeepWindowWithinLargest(event.window.data1, event.window.data2);
        graphicsWindow.resized(0, 0, ViewerExtent(event.window.data1), ViewerExtent(event.window.data2));
    }
    return HandleEvent(event);
}
