#include "texture/bitmap_decode.h"

#include <cstdint>
#include <utility>

// SDL gives 24-bit bitmaps blue first; the uploads want red first.
static void SwapRedAndBlue(SDL_Surface* surface)
{
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    for (int r = 0; r < surface->h; ++r) {
        std::uint8_t* row = pixels + r * surface->pitch;
        for (int c = 0; c < surface->w; ++c)
            std::swap(row[3 * c], row[3 * c + 2]);
    }
}

SDL_Surface* LoadRgbBitmap(SDL_RWops* stream)
{
    SDL_Surface* surface = SDL_LoadBMP_RW(stream, 1);
    if (!surface)
        return nullptr;
    if (surface->format->BytesPerPixel == 3) {
        SwapRedAndBlue(surface);
        return surface;
    }
    // Palettes, 16 and 32 bits: converted, the converted surface replacing the loaded one.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(surface);
    return rgb;
}
