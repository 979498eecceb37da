// The one place where records are taken from SDL's queue, in the frame loop and while the
// model loads.
#pragma once

#include <osgViewer/GraphicsWindow>

// At most this many records are taken in one call; the rest wait for the next. With SDL's
// fetch of the window system's input bounded too, a flood of input never fills SDL's queue
// (full, it drops whatever comes next, a quit included), and a turn of the loop stays short
// whatever the backlog, so that a quit, a quit signal's included, is acted on at once.
enum { MAX_RECORDS_PER_DRAIN = 4096 };

// Fetches the window system's input, then takes the records from SDL's queue: each goes to
// the graphics window's event queue (a resize also resizes the graphics window) and then to
// the loop's own handling (HandleEvent). Without a graphics window (the model is still
// loading) mouse records are let go unreported, there being no model to turn yet. Returns 1
// when any of them, or a quit signal, asked the loop to end.
int DrainEvents(osgViewer::GraphicsWindow* graphicsWindow);
