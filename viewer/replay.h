// Recording and replaying at the frame loop: the records a turn takes and the time its
// frame is drawn at (WIZVIEW_RECORD, WIZVIEW_REPLAY; the file is events/input_recording's).
#pragma once

#include <osgViewer/GraphicsWindow>
#include <osgViewer/Viewer>

// The turn's input while replaying: SDL's queue is drained as while the model loads, so
// that live input reaches nothing but a quit (Escape, a window's close, SDL_QUIT, a quit
// signal); then the next recorded frame's records are handled as the loop handles the
// records it drains (TakeRecord). The window keeps the size the replay has reached: resized
// by another program, it is set back (and, where it cannot be, that is said once). Returns 1
// when the loop is to end.
int TakeReplayedInput(osgViewer::GraphicsWindow& graphicsWindow);
// Whether the frame replayed in this turn was drawn when it was recorded.
bool ReplayedFrameDrawn();
// Whether the recorded turn took the model read after a press of the next or previous
// model's key.
bool ReplayedModelTaken();

// Draws the turn's frame: while recording or replaying at the turn's time (the recorded one
// in a replay), which both the frame and every event waiting for it are given; otherwise
// as the viewer's own clock has it.
void DrawFrame(osgViewer::Viewer& viewer);

// The size the frame loop starts at, given the window's: the window's, set back within the
// largest size (shell/window_size.h); a recording whose window was resized while the model
// loaded starts with that resize, so that its replay starts at the same size. A replay
// starts at the recording's start, 320x240, and has the window take it.
void TakeStartingSize(int* width, int* height);

// The end of a turn: a recording writes the turn's frame. Returns 1 when a replay has no
// frame left, which ends the loop as Escape does.
int EndTurn(osgViewer::Viewer& viewer, bool drawn);
