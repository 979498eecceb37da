#include "controls/page_image.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <osgText/Font>

static int PowerOfTwoAtLeast(int size)
{
    int power = 1;
    while (power < size)
        power *= 2;
    return power;
}

osg::ref_ptr<osg::Image> MakePageImage(int width, int height)
{
    osg::ref_ptr<osg::Image> image = new osg::Image;
    image->allocateImage(PowerOfTwoAtLeast(std::max(width, 1)), PowerOfTwoAtLeast(std::max(height, 1)), 1, GL_RGBA,
                         GL_UNSIGNED_BYTE);
    image->setInternalTextureFormat(GL_RGBA);
    memset(image->data(), 0, image->getTotalSizeInBytes());
    return image;
}

// The image's texels, four bytes each, row after row from the bottom. The image's own
// look-up of a texel works out its format every time, and would cost more than the drawing.
struct Texels {
    unsigned char* data;
    int width, height;
    unsigned int rowBytes;
    unsigned char* At(int x, int y) const { return data + y * rowBytes + 4 * x; }
};

// The glyph's coverage, one byte a texel.
struct Coverage {
    const unsigned char* data;
    int width, height;
    unsigned int rowBytes, texelBytes;
    float At(int s, int t) const
    {
        if (s < 0 || t < 0 || s >= width || t >= height)
            return 0;
        return data[t * rowBytes + s * texelBytes] * (1.0f / 255);
    }
};

// Blends the premultiplied COLOUR (0 to 255 a channel) at COVERAGE over the texel.
static void Blend(unsigned char* texel, const float colour[4], float coverage)
{
    const float kept = 1.0f - colour[3] * (1.0f / 255) * coverage;
    for (int c = 0; c < 4; ++c)
        texel[c] = static_cast<unsigned char>(std::min(255.0f, colour[c] * coverage + texel[c] * kept + 0.5f));
}

// The glyph's coverage at (u, v) in texels, filtered linearly as the glyph texture is.
static float Sample(const Coverage& glyph, float u, float v)
{
    u -= 0.5f;
    v -= 0.5f;
    const int s = static_cast<int>(std::floor(u)), t = static_cast<int>(std::floor(v));
    const float fu = u - s, fv = v - t;
    return (1 - fv) * ((1 - fu) * glyph.At(s, t) + fu * glyph.At(s + 1, t)) +
           fv * ((1 - fu) * glyph.At(s, t + 1) + fu * glyph.At(s + 1, t + 1));
}

// Draws GLYPH over the window's pixels from (left, bottom), WIDTH x HEIGHT, into the image.
static void DrawGlyph(const osg::Image& image, float left, float bottom, float width, float height,
                      const float colour[4], const Texels& texels, int originX, int originY)
{
    if (image.s() <= 0 || image.t() <= 0 || width <= 0 || height <= 0 || !image.data())
        return;
    const Coverage glyph = {image.data(), image.s(), image.t(), image.getRowStepInBytes(),
                            std::max(image.getPixelSizeInBits() / 8, 1u)};
    // A texel's width beyond each side, where linear filtering still shows the edge.
    const float marginX = width / glyph.width, marginY = height / glyph.height;
    const int x0 = std::max(static_cast<int>(std::floor(left - marginX)) - originX, 0);
    const int x1 = std::min(static_cast<int>(std::ceil(left + width + marginX)) - originX, texels.width);
    const int y0 = std::max(static_cast<int>(std::floor(bottom - marginY)) - originY, 0);
    const int y1 = std::min(static_cast<int>(std::ceil(bottom + height + marginY)) - originY, texels.height);
    const float toS = glyph.width / width, toT = glyph.height / height;
    for (int y = y0; y < y1; ++y) {
        const float v = (originY + y + 0.5f - bottom) * toT;
        for (int x = x0; x < x1; ++x) {
            const float coverage = Sample(glyph, (originX + x + 0.5f - left) * toS, v);
            if (coverage > 0)
                Blend(texels.At(x, y), colour, coverage);
        }
    }
}

static void Premultiplied(const osg::Vec4& colour, float bytes[4])
{
    for (int c = 0; c < 4; ++c)
        bytes[c] = 255 * (c < 3 ? colour[c] * colour.a() : colour.a());
}

void DrawPage(const Page& page, osg::Image& image, int originX, int originY)
{
    if (!image.data() || image.s() <= 0 || image.t() <= 0 || image.getPixelSizeInBits() != 32)
        return;
    const Texels texels = {image.data(), image.s(), image.t(), image.getRowStepInBytes()};
    memset(image.data(), 0, image.getTotalSizeInBytes());
    float panel[4], text[4];
    Premultiplied(page.panelColour, panel);
    Premultiplied(page.textColour, text);
    unsigned char panelTexel[4] = {0, 0, 0, 0};
    Blend(panelTexel, panel, 1);
    const int x0 = std::max(page.left - originX, 0), x1 = std::min(page.right - originX, texels.width);
    const int y0 = std::max(page.bottom - originY, 0), y1 = std::min(page.top - originY, texels.height);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            memcpy(texels.At(x, y), panelTexel, 4);

    // Laid out as the scene graph lays out a line of the default font: each glyph from the
    // pen's place less its bearing, the pen moved on by its advance; no kerning.
    osg::ref_ptr<osgText::Font> font = osgText::Font::getDefaultFont();
    const float size = page.characterSize;
    for (const PageLine& line : page.lines) {
        float pen = line.x;
        for (unsigned char code : line.text) {
            osgText::Glyph* glyph = font->getGlyph(osgText::FontResolution(8, 12), code);
            if (!glyph)
                continue;
            DrawGlyph(*glyph, pen + glyph->getHorizontalBearing().x() * size,
                      line.baseline + glyph->getHorizontalBearing().y() * size, glyph->getWidth() * size,
                      glyph->getHeight() * size, text, texels, originX, originY);
            pen += glyph->getHorizontalAdvance() * size;
        }
    }
}
