#include "texture/bitmap_decode.h"

#include <algorithm>
#include <cstddef>

#include <stdint.h>

// SDL gives 24-bit bitmaps blue first; the uploads want red first. A surface may hold more
// than 2 GB, so offsets are size_t.
static void SwapRedAndBlue(SDL_Surface* surface)
{
    uint8_t* pixels = static_cast<uint8_t*>(surface->pixels);
    const std::size_t pitch = static_cast<std::size_t>(surface->pitch);
    const std::size_t width = static_cast<std::size_t>(surface->w);
    for (std::size_t r = 0; r < static_cast<std::size_t>(surface->h); ++r) {
        uint8_t* row = pixels + r * pitch;
        for (std::size_t c = 0; c < width; ++c)
            std::swap(row[3 * c], row[3 * c + 2]);
    }
}

SDL_Surface* LoadRgbBitmap(SDL_RWops* stream)
{
    SDL_Surface* surface = SDL_LoadBMP_RW(stream, 1);
    if (!surface)
        return NULL;
    if (surface->format->BytesPerPixel == 3) {
        SwapRedAndBlue(surface);
        return surface;
    }
    // Palettes, 16 and 32 bits: converted, the converted surface replacing the loaded one.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(surface);
    return rgb;
}
