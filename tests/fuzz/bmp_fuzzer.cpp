// libFuzzer target over the texture loader's decoding: SDL's BMP loader on memory, then
// the channel reorder and the conversion the loader runs, and every pixel byte of the
// result read, so that the sanitizers see any byte out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "texture/bitmap_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SDL_Surface* surface = LoadRgbBitmap(SDL_RWFromConstMem(data, static_cast<int>(size)));
    if (!surface)
        return 0;
    if (surface->format->BytesPerPixel != 3 || surface->pitch < surface->w * 3)
        abort();
    const auto* pixels = static_cast<const std::uint8_t*>(surface->pixels);
    unsigned sum = 0;
    for (int r = 0; r < surface->h; ++r)
        for (int i = 0; i < surface->w * 3; ++i)
            sum += pixels[r * surface->pitch + i];
    volatile unsigned sink = sum;
    (void)sink;
    SDL_FreeSurface(surface);
    return 0;
}
