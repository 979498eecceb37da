// Decodes a BMP stream into pixels ready for GL: 3 bytes per pixel, red first, rows
// `pitch` bytes apart. No GL here, so the decoding can be exercised on its own.
#pragma once

#include <SDL.h>

// Takes ownership of the stream (null is allowed); returns null when it holds no bitmap
// SDL accepts. The caller frees the surface.
SDL_Surface* LoadRgbBitmap(SDL_RWops* stream);
