/*
 * Decodes a bitmap once and uploads the same pixels three times, each texture getting its own
 * filters.
 */
#include "texture/bitmap_textures.h"

#include "platform/glu_es.h"
#include "texture/bitmap_decode.h"

// Filters belong to the texture bound at the time, so bind first.
static void SetFilters(GLenum minFilter, GLenum magFilter)
{
    glTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLfixed>(minFilter));
    glTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLfixed>(magFilter));
}

int LoadBitmapTextures(const char* fileName, GLuint* textures, int count)
{
    SDL_Surface* surface = LoadRgbBitmap(SDL_RWFromFile(fileName, "rb"));
    if (!surface)
        return 0;
    const int w = surface->w, h = surface->h;
    const void* pixels = surface->pixels;

    glGenTextures(count, textures);

    glBindTexture(GL_TEXTURE_2D, textures[0]);
    // GL's default unpack alignment of 4 matches SDL's padded rows: 5 pixels take 15 bytes, padded
    // to 16.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, w, h, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
    // The default minifying filter needs mipmaps, which this texture lacks.
    SetFilters(GL_NEAREST, GL_NEAREST);

    glBindTexture(GL_TEXTURE_2D, textures[1]);
    SetFilters(GL_LINEAR, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, w, h, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);

    glBindTexture(GL_TEXTURE_2D, textures[2]);
    SetFilters(GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);
    gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGB, w, h, GL_RGB, GL_UNSIGNED_BYTE, pixels);

    // GL has copied the pixels by now.
    SDL_FreeSurface(surface);
    return 1;
}
