// The frame loop: loads the model, embeds the viewer in the current GL context and runs
// frames until a quit request.
#pragma once

#include <SDL.h>
#include <osgViewer/GraphicsWindow>

enum { KEY_TABLE_SIZE = 512 };

extern int keyDown[KEY_TABLE_SIZE];  // 1 while the key with that scancode is down
extern int frameCount;               // frames finished since the last frame-rate line
extern Uint32 lastReportTicks;       // SDL tick of the last frame-rate line

// sourceDataDir: a folder of the source tree to look for the bundled model in after the
// installed data beside the binary, or NULL for a binary that is shipped elsewhere.
void RunViewer(int argc, char** argv, const char* sourceDataDir);

// The model to load for a command line: the first argument, or the bundled model.
const char* ModelName(int argc, char** argv);

// Records a key press (down 1) or release (down 0); returns 1 when a press leaves Escape down.
int UpdateKeyState(int scancode, int down);

// The loop's own reaction to one record; returns 1 when it asks the loop to end.
int HandleEvent(const SDL_Event& event);

// Counts a finished frame and prints the frame-rate line when five seconds have passed.
void CountFrame(Uint32 ticks);
// The frame-rate line when its period has passed, with the frames drawn meanwhile, also
// when none were (a viewer at rest).
void ReportFrameRate(Uint32 ticks);
