// SDL's fetch of the window system's input, left out when it can find nothing.
#pragma once

// Fetches the window system's input into SDL's queue (SDL_PumpEvents), except on X11 when
// nothing was drawn since the last fetch, Xlib holds no event and the connection has nothing
// to read: then there is nothing to fetch, and the fetch costs more than the rest of a turn
// of a viewer at rest. Every half second it fetches anyway, for SDL's own timed work (the
// screen saver held off, focus changes). Other video drivers are always fetched.
void PumpWindowInput();

// A frame was drawn: the GL driver may have read events off the X connection into its own
// queue, where only a fetch finds them.
void NoteFrameDrawn();
