// The one place where records are taken from SDL's queue, in the frame loop and while the
// model loads.
#pragma once

#include <SDL.h>
#include <osgViewer/GraphicsWindow>

// At most this many records are taken in one call; the rest wait for the next. With SDL's
// fetch of the window system's input bounded too, a flood of input never fills SDL's queue
// (full, it drops whatever comes next, a quit included), and a turn of the loop stays short
// whatever the backlog, so that a quit, a quit signal's included, is acted on at once.
enum { MAX_RECORDS_PER_DRAIN = 4096 };

// Fetches the window system's input, then takes the records from SDL's queue, each through
// TakeRecord. Without a graphics window (the model is still loading, or a replay, which
// takes no live input but a quit) mouse records are let go unreported, the others go to the
// loop's own handling (HandleEvent) alone. Returns 1 when any of them, or a quit signal,
// asked the loop to end.
int DrainEvents(osgViewer::GraphicsWindow* graphicsWindow);

// The frame loop's handling of one record: kept by a recording (WIZVIEW_RECORD), offered to
// the graphics window's event queue (a resize also resizes the graphics window), then
// handled (HandleEvent). Returns 1 when it asks the loop to end.
int TakeRecord(const SDL_Event& event, osgViewer::GraphicsWindow& graphicsWindow);
