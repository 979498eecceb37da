/*
 * Builds a texture's whole mipmap chain in memory and uploads it level by level. The base level is
 * the image brought to power-of-two sides within the GL's limit, and each later level is made from
 * the one before it, down to 1x1. A change that halves or keeps both sides goes through the
 * integer averaging of Halve; any other goes through Resample, with one Axis table for columns and
 * one for rows. Rows keep the GL's unpack alignment throughout, since the GL reads the caller's
 * image and the scaled levels alike.
 */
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

// The power of two nearest to a size; 3 * 2^k rounds up. At most 2^30, the largest an int
// holds; the GL's maximum size brings it down further.
static int NearestPowerOfTwo(int value)
{
    long long power = 1;
    for (;;) {
        if (value <= 1)
            break;
        // A remainder of 3 means the size is at least one and a half times the power below it: 6
        // becomes 3 with power 2 and gives 8, while 5 becomes 2, then 1, and gives 4.
        if (value == 3) {
            power *= 4;
            break;
        }
        value >>= 1;
        power *= 2;
    }
    return static_cast<int>(power < (1LL << 30) ? power : (1LL << 30));
}

// Sizes and offsets are size_t: an image may hold more than 2 GB.
static size_t RowBytes(int width, int components, int alignment)
{
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(components);
    const size_t align = static_cast<size_t>(alignment);
    // Rounds up to the alignment: 3 RGB texels are 9 bytes, and 12 with an alignment of 4.
    return (bytes + align - 1) / align * align;
}

// A view of pixels it does not own: first the caller's data, later one of the two level buffers.
struct Image {
    int width;
    int height;
    size_t rowBytes;
    const unsigned char* pixels;
};

// How one side of the output covers the source: output texel i averages `taps[i]` source
// texels from `first[i]`, each weighted by how much of it the output covers (`weights`,
// `maxTaps` slots per texel); `covered[i]` is their sum.
struct Axis {
    int maxTaps;
    int* first;
    int* taps;
    double* weights;
    double* covered;
};

static void FreeAxis(Axis& axis)
{
    free(axis.first);
    free(axis.taps);
    free(axis.weights);
    free(axis.covered);
    // Cleared so that a second FreeAxis, as when Resample frees an axis MakeAxis already gave up,
    // frees only null pointers.
    axis = Axis();
}

static bool MakeAxis(int from, int to, Axis& axis)
{
    const double scale = static_cast<double>(from) / to;
    // A span that starts inside a texel can touch two more texels than its whole part: 1.5 texels
    // from 0.75 reach 2.25 and touch three.
    axis.maxTaps = static_cast<int>(scale) + 2;
    const size_t n = static_cast<size_t>(to);
    axis.first = static_cast<int*>(malloc(n * sizeof(int)));
    axis.taps = static_cast<int*>(malloc(n * sizeof(int)));
    axis.weights = static_cast<double*>(malloc(n * static_cast<size_t>(axis.maxTaps) * sizeof(double)));
    axis.covered = static_cast<double*>(malloc(n * sizeof(double)));
    if (!axis.first || !axis.taps || !axis.weights || !axis.covered) {
        FreeAxis(axis);
        return false;
    }
    for (int i = 0; i < to; ++i) {
        // Output texel i covers the source from x0 to x1. For 3 texels made 4, texel 1 covers 0.75
        // to 1.5: 0.25 of source texel 0 and 0.5 of texel 1, 0.75 in all.
        const double x0 = i * scale, x1 = x0 + scale;
        double* weight = axis.weights + static_cast<size_t>(i) * static_cast<size_t>(axis.maxTaps);
        int taps = 0;
        double covered = 0;
        axis.first[i] = static_cast<int>(x0);
        // The bounds on from and maxTaps hold even if x1 is rounded a little too far, so no tap
        // lies outside the image or the texel's slots.
        for (int sx = axis.first[i]; sx < from && sx < x1 && taps < axis.maxTaps; ++sx) {
            weight[taps] = (sx + 1 < x1 ? sx + 1 : x1) - (sx > x0 ? sx : x0);
            covered += weight[taps++];
        }
        axis.taps[i] = taps;
        axis.covered[i] = covered;
    }
    return true;
}

// Area-weighted resampling: every output texel is the average of the source area it
// covers, rounded to nearest, so halving averages 2x2 blocks and any other ratio blends
// proportionally. One copy per texel size, so that the sums stay in registers.
template <int components>
static void ResampleTexels(const Image& in, const Axis& across, const Axis& down, int width, int height,
                           size_t rowBytes, unsigned char* out)
{
    for (int y = 0; y < height; ++y) {
        const double* wy = down.weights + static_cast<size_t>(y) * static_cast<size_t>(down.maxTaps);
        unsigned char* texel = out + static_cast<size_t>(y) * rowBytes;
        for (int x = 0; x < width; ++x, texel += components) {
            const double* wx = across.weights + static_cast<size_t>(x) * static_cast<size_t>(across.maxTaps);
            double sum[components] = {};
            for (int j = 0; j < down.taps[y]; ++j) {
                const unsigned char* source = in.pixels +
                                              static_cast<size_t>(down.first[y] + j) * in.rowBytes +
                                              static_cast<size_t>(across.first[x]) * components;
                for (int i = 0; i < across.taps[x]; ++i, source += components) {
                    const double w = wy[j] * wx[i];
                    for (int c = 0; c < components; ++c)
                        sum[c] += source[c] * w;
                }
            }
            // Dividing by the weights actually gathered keeps a flat colour unchanged even where
            // rounding made the coverage slightly uneven.
            const double area = down.covered[y] * across.covered[x];
            for (int c = 0; c < components; ++c)
                texel[c] = static_cast<unsigned char>(sum[c] / area + 0.5);
        }
    }
}

// Returns false when there is no memory for the sampling tables.
static bool Resample(const Image& in, int components, int width, int height, size_t rowBytes,
                     unsigned char* out)
{
    Axis across = Axis(), down = Axis();
    if (!MakeAxis(in.width, width, across) || !MakeAxis(in.height, height, down)) {
        FreeAxis(across);
        return false;
    }
    switch (components) {
    case 1: ResampleTexels<1>(in, across, down, width, height, rowBytes, out); break;
    case 2: ResampleTexels<2>(in, across, down, width, height, rowBytes, out); break;
    case 3: ResampleTexels<3>(in, across, down, width, height, rowBytes, out); break;
    default: ResampleTexels<4>(in, across, down, width, height, rowBytes, out); break;
    }
    FreeAxis(across);
    FreeAxis(down);
    return true;
}

// The same for a level that halves each side or keeps it (every level after the first):
// blocks of 1, 2 or 4 texels, averaged in integers with the same rounding.
static void Halve(const Image& in, int components, int width, int height, size_t rowBytes,
                  unsigned char* out)
{
    // Each step is 1 or 2, which HalvesOrKeeps has checked before the call; a 2x1 image made 1x1
    // has steps 2 and 1 and an area of 2.
    const int stepX = in.width / width, stepY = in.height / height;
    const unsigned area = static_cast<unsigned>(stepX * stepY);
    const size_t texelBytes = static_cast<size_t>(components);
    for (int y = 0; y < height; ++y) {
        const unsigned char* top = in.pixels + static_cast<size_t>(y) * static_cast<size_t>(stepY) * in.rowBytes;
        const unsigned char* bottom = stepY == 2 ? top + in.rowBytes : top;
        unsigned char* texel = out + static_cast<size_t>(y) * rowBytes;
        for (int x = 0; x < width; ++x, texel += texelBytes) {
            const size_t left = static_cast<size_t>(x) * static_cast<size_t>(stepX) * texelBytes;
            const size_t right = stepX == 2 ? left + texelBytes : left;
            for (int c = 0; c < components; ++c) {
                unsigned sum = top[left + c];
                if (stepX == 2)
                    sum += top[right + c];
                if (stepY == 2) {
                    sum += bottom[left + c];
                    if (stepX == 2)
                        sum += bottom[right + c];
                }
                // Adding half the area rounds to nearest: 1, 2, 2 and 2 sum to 7, and (7 + 2) / 4
                // gives 2.
                texel[c] = static_cast<unsigned char>((sum + area / 2) / area);
            }
        }
    }
}

static bool HalvesOrKeeps(int from, int to)
{
    // An odd side fails here unless it is kept: 5 is not twice 2, and Halve's whole-number steps
    // would drop its last texel.
    return from == to || from == 2 * to;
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
    // Both sides halve together to keep the shape: 2048x512 under a limit of 1024 becomes
    // 1024x256. A limit of 0, when the query gave none, is not applied.
    while (maxSize > 0 && (levelWidth > maxSize || levelHeight > maxSize)) {
        levelWidth = levelWidth > 1 ? levelWidth / 2 : 1;
        levelHeight = levelHeight > 1 ? levelHeight / 2 : 1;
    }

    // Two buffers of the base level's size take turns holding a level and its successor.
    const size_t levelRowBytes = RowBytes(levelWidth, components, alignment);
    const size_t levelRows = static_cast<size_t>(levelHeight);
    // Tests the product by division, as the multiplication itself could wrap; levelRows is at
    // least 1.
    if (levelRowBytes > static_cast<size_t>(-1) / levelRows)
        return GLU_ES_OUT_OF_MEMORY;
    const size_t levelBytes = levelRowBytes * levelRows;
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
        const size_t rowBytes = RowBytes(levelWidth, components, alignment);
        const unsigned char* pixels = source.pixels;
        // Only the first level can already have the source's size; the caller's pixels are then
        // uploaded as they are, without a copy.
        if (levelWidth != source.width || levelHeight != source.height) {
            // The source is in the other buffer or still the caller's data, so the output never
            // overwrites the texels it is made from.
            unsigned char* out = buffers[level % 2];
            if (HalvesOrKeeps(source.width, levelWidth) && HalvesOrKeeps(source.height, levelHeight)) {
                Halve(source, components, levelWidth, levelHeight, rowBytes, out);
            } else if (!Resample(source, components, levelWidth, levelHeight, rowBytes, out)) {
                // Only level 0 can get here, since later levels halve or keep their sides, so
                // nothing has been uploaded yet.
                free(buffers[0]);
                free(buffers[1]);
                return GLU_ES_OUT_OF_MEMORY;
            }
            pixels = out;
        }
        // The GL copies the pixels during the call, so the buffers can be reused and freed
        // afterwards.
        glTexImage2D(target, level, internalFormat, levelWidth, levelHeight, 0, format, type, pixels);
        if (levelWidth == 1 && levelHeight == 1)
            break;
        source.width = levelWidth;
        source.height = levelHeight;
        source.rowBytes = rowBytes;
        source.pixels = pixels;
        // A side that reaches 1 stays there while the other goes on: 8x2, 4x1, 2x1, 1x1.
        levelWidth = levelWidth > 1 ? levelWidth / 2 : 1;
        levelHeight = levelHeight > 1 ? levelHeight / 2 : 1;
    }
    free(buffers[0]);
    free(buffers[1]);
    return 0;
}
