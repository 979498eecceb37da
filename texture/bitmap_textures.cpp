#include "texture/bitmap_textures.h"

#include <cstdint>
#include <utility>

#include <SDL.h>

#include "platform/glu_es.h"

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

// Three bytes per pixel, red first, as every upload below reads them. Bitmaps of other
// depths (palettes, 16 or 32 bits) are converted; the converted surface replaces the loaded one.
static SDL_Surface* AsRgbPixels(SDL_Surface* surface)
{
    if (surface->format->BytesPerPixel == 3) {
        SwapRedAndBlue(surface);
        return surface;
    }
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(surface);
    return rgb;
}

static void SetFilters(GLenum minFilter, GLenum magFilter)
{
    glTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLfixed>(minFilter));
    glTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLfixed>(magFilter));
}

int LoadBitmapTextures(const char* fileName, GLuint* textures, int count)
{
    SDL_Surface* surface = SDL_LoadBMP_RW(SDL_RWFromFile(fileName, "rb"), 1);
    if (!surface)
        return 0;
    surface = AsRgbPixels(surface);
    if (!surface)
        return 0;
    const int w = surface->w, h = surface->h;
    const void* pixels = surface->pixels;

    glGenTextures(count, textures);

    glBindTexture(GL_TEXTURE_2D, textures[0]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, w, h, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
    SetFilters(GL_NEAREST, GL_NEAREST);

    glBindTexture(GL_TEXTURE_2D, textures[1]);
    SetFilters(GL_LINEAR, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, w, h, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);

    glBindTexture(GL_TEXTURE_2D, textures[2]);
    SetFilters(GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);
    gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGB, w, h, GL_RGB, GL_UNSIGNED_BYTE, pixels);

    SDL_FreeSurface(surface);
    return 1;
}
