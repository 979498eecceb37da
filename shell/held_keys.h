// A key already down when the window appears, or when it gets the keyboard back, is no
// press: the X server repeats a held key to the window that has the keyboard, and SDL takes
// the first repeat it sees for a press (an Escape held as wizview starts would quit it at
// once). Such a key counts once it goes up and down again. The keys down are those the
// server tells the window of as the pointer enters it or it gets the keyboard (KeymapNotify,
// before any key event that follows). (SDL's window system events, SDL_SYSWMEVENT, are on:
// shell/window_loss.h.)
#pragma once

#include <SDL.h>

// Takes every record drained, in order; true for a key-down record that is a held key's
// repeat, which nothing else is to see.
bool HeldKeysRepeat(const SDL_Event& record);
