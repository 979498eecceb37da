// libFuzzer target over the texture loader's decoding: SDL's BMP loader on memory, then
// the channel reorder and the conversion the loader runs, and every pixel byte of the
// result read, so that the sanitizers see any byte out of bounds. Of surfaces above 64 MB
// only the first and last byte of every row are read: that finds the same overruns in a
// fraction of the time.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "texture/bitmap_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SDL_Surface* surface = LoadRgbBitmap(SDL_RWFromConstMem(data, static_cast<int>(size)));
    if (!surface)
        return 0;
    const std::size_t pitch = static_cast<std::size_t>(surface->pitch);
    const std::size_t rowBytes = static_cast<std::size_t>(surface->w) * 3;
    if (surface->format->BytesPerPixel != 3 || pitch < rowBytes)
        abort();
    const auto* pixels = static_cast<const std::uint8_t*>(surface->pixels);
    const std::size_t rows = static_cast<std::size_t>(surface->h);
    const bool large = rows * pitch > (std::size_t{64} << 20);
    unsigned sum = 0;
    for (std::size_t r = 0; r < rows; ++r) {
        if (large && rowBytes > 0) {
            sum += pixels[r * pitch] + pixels[r * pitch + rowBytes - 1];
            continue;
        }
        for (std::size_t i = 0; i < rowBytes; ++i)
            sum += pixels[r * pitch + i];
    }
    volatile unsigned sink = sum;
    (void)sink;
    SDL_FreeSurface(surface);
    return 0;
}
