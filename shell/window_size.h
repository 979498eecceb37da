// The window's size. A GL driver gives a window's drawable about 9 bytes a pixel (its colour
// buffers and its depth): a window another program makes 32767 by 32767, as X allows, would
// have it ask for 9 GB and, refused, crash (Mesa's software renderer does). So each side is
// drawn at most 8192 pixels, at most the GL's largest viewport, and at most the side of a
// square of pixels that a 32nd of the machine's memory holds (1448 on the 64 MB handheld).
// On X11 with no window manager, the server leaves other programs' resizes of the window to
// wizview (ResizeRequest events): it makes them within that size, and in a replay not at
// all, so that no drawable past it is ever made, not even for a frame. A window manager is
// told the largest size, as its hints, and one past it is set back as it is seen.
#pragma once

#include <SDL.h>

// With the window's GL context current: decides the largest size, and takes other programs'
// resizes of the window (their requests, on X11).
void DecideLargestWindowSize();

// The largest side; before DecideLargestWindowSize, the 8192 that bounds it anyway.
int LargestWindowSide();

// From now on other programs' resizes are refused: the window keeps the size wizview gives it
// (a replay's, the recording's).
void HoldWindowSize();

// Whether the record is another program's resize of the window (an SDL_SYSWMEVENT); it is
// made, within the largest size, unless the size is held. A window manager come meanwhile
// (the window reparented, or its resize redirected here) has the resizes its own again.
bool TakeResizeRequest(const SDL_Event& record);

// A window resized to width by height past the largest size (by another program, where its
// resizes cannot be taken here, or by a replayed resize) is set back within it. Returns
// whether it was past.
bool KeepWindowWithinLargest(int width, int height);
