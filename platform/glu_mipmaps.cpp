#include <GLES/gl.h>

#include <cstdlib>
#include <cstring>

#include "platform/glu_es.h"

static int ComponentsOf(GLenum format)
{
    switch (format) {
    case GL_ALPHA:
    case GL_LUMINANCE:
        return 1;
    case GL_LUMINANCE_ALPHA:
        return 2;
    case GL_RGB:
        return 3;
    case GL_RGBA:
        return 4;
    default:
        return 0;
    }
}

// The power of two nearest to a size; 3 * 2^k rounds up.
static int NearestPowerOfTwo(int value)
{
    int power = 1;
    for (;;) {
        if (value <= 1)
            return power;
        if (value == 3)
            return power * 4;
        value >>= 1;
        power *= 2;
    }
}

static int RowBytes(int width, int components, int alignment)
{
    const int bytes = width * components;
    return (bytes + alignment - 1) / alignment * alignment;
}

struct Image {
    int width;
    int height;
    int rowBytes;
    const unsigned char* pixels;
};

// Area-weighted resampling: every output texel is the average of the source area it
// covers, so halving averages 2x2 blocks and any other ratio blends proportionally.
static void Resample(const Image& in, int components, int width, int height, int rowBytes,
                     unsigned char* out)
{
    const double scaleX = static_cast<double>(in.width) / width;
    const double scaleY = static_cast<double>(in.height) / height;
    for (int y = 0; y < height; ++y) {
        const double y0 = y * scaleY, y1 = y0 + scaleY;
        for (int x = 0; x < width; ++x) {
            const double x0 = x * scaleX, x1 = x0 + scaleX;
            double sum[4] = {0, 0, 0, 0};
            double area = 0;
            for (int sy = static_cast<int>(y0); sy < in.height && sy < y1; ++sy) {
                const double wy = (sy + 1 < y1 ? sy + 1 : y1) - (sy > y0 ? sy : y0);
                for (int sx = static_cast<int>(x0); sx < in.width && sx < x1; ++sx) {
                    const double wx = (sx + 1 < x1 ? sx + 1 : x1) - (sx > x0 ? sx : x0);
                    const unsigned char* texel = in.pixels + sy * in.rowBytes + sx * components;
                    for (int c = 0; c < components; ++c)
                        sum[c] += texel[c] * wx * wy;
                    area += wx * wy;
                }
            }
            unsigned char* texel = out + y * rowBytes + x * components;
            for (int c = 0; c < components; ++c)
                texel[c] = static_cast<unsigned char>(sum[c] / area + 0.5);
        }
    }
}

int gluBuild2DMipmaps(unsigned int target, int internalFormat, int width, int height,
                      unsigned int format, unsigned int type, const void* data)
{
    const int components = ComponentsOf(format);
    if (components == 0 || type != GL_UNSIGNED_BYTE)
        return GLU_ES_INVALID_ENUM;
    if (width < 1 || height < 1)
        return GLU_ES_INVALID_VALUE;

    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);

    int levelWidth = NearestPowerOfTwo(width);
    int levelHeight = NearestPowerOfTwo(height);
    while (maxSize > 0 && (levelWidth > maxSize || levelHeight > maxSize)) {
        levelWidth = levelWidth > 1 ? levelWidth / 2 : 1;
        levelHeight = levelHeight > 1 ? levelHeight / 2 : 1;
    }

    // Two buffers of the base level's size take turns holding a level and its successor.
    const size_t levelBytes = static_cast<size_t>(RowBytes(levelWidth, components, alignment)) *
                              static_cast<size_t>(levelHeight);
    unsigned char* buffers[2] = {static_cast<unsigned char*>(malloc(levelBytes)),
                                 static_cast<unsigned char*>(malloc(levelBytes))};
    if (!buffers[0] || !buffers[1]) {
        free(buffers[0]);
        free(buffers[1]);
        return GLU_ES_OUT_OF_MEMORY;
    }

    Image source = {width, height, RowBytes(width, components, alignment),
                    static_cast<const unsigned char*>(data)};
    for (int level = 0;; ++level) {
        const int rowBytes = RowBytes(levelWidth, components, alignment);
        const unsigned char* pixels = source.pixels;
        if (levelWidth != source.width || levelHeight != source.height) {
            unsigned char* out = buffers[level % 2];
            Resample(source, components, levelWidth, levelHeight, rowBytes, out);
            pixels = out;
        }
        glTexImage2D(target, level, internalFormat, levelWidth, levelHeight, 0, format, type, pixels);
        if (levelWidth == 1 && levelHeight == 1)
            break;
        source = {levelWidth, levelHeight, rowBytes, pixels};
        levelWidth = levelWidth > 1 ? levelWidth / 2 : 1;
        levelHeight = levelHeight > 1 ? levelHeight / 2 : 1;
    }
    free(buffers[0]);
    free(buffers[1]);
    return 0;
}
