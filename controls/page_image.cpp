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

// Blends the premultiplied COLOUR, at COVERAGE, over the image's texel.
static void Blend(unsigned char* texel, const osg::Vec4& colour, float coverage)
{
    const float alpha = colour.a() * coverage;
    for (int c = 0; c < 4; ++c) {
        const float source = (c < 3 ? colour[c] * colour.a() : colour.a()) * coverage;
        const float blended = source * 255.0f + texel[c] * (1.0f - alpha);
        texel[c] = static_cast<unsigned char>(std::min(255.0f, blended + 0.5f));
    }
}

// The glyph's coverage at texel (s, t), none outside it.
static float Texel(const osg::Image& glyph, int s, int t)
{
    if (s < 0 || t < 0 || s >= glyph.s() || t >= glyph.t())
        return 0;
    return glyph.data(s, t)[0] / 255.0f;
}

// The glyph's coverage at (u, v) in texels, filtered linearly as the glyph texture is.
static float Sample(const osg::Image& glyph, float u, float v)
{
    u -= 0.5f;
    v -= 0.5f;
    const int s = static_cast<int>(std::floor(u)), t = static_cast<int>(std::floor(v));
    const float fu = u - s, fv = v - t;
    return (1 - fv) * ((1 - fu) * Texel(glyph, s, t) + fu * Texel(glyph, s + 1, t)) +
           fv * ((1 - fu) * Texel(glyph, s, t + 1) + fu * Texel(glyph, s + 1, t + 1));
}

// Draws GLYPH over the window's pixels from (left, bottom), WIDTH x HEIGHT, into the image.
static void DrawGlyph(const osg::Image& glyph, float left, float bottom, float width, float height,
                      const osg::Vec4& colour, osg::Image& image, int originX, int originY)
{
    if (glyph.s() <= 0 || glyph.t() <= 0 || width <= 0 || height <= 0)
        return;
    // A texel's width beyond each side, where linear filtering still shows the edge.
    const float marginX = width / glyph.s(), marginY = height / glyph.t();
    const int x0 = std::max(static_cast<int>(std::floor(left - marginX)) - originX, 0);
    const int x1 = std::min(static_cast<int>(std::ceil(left + width + marginX)) - originX, image.s());
    const int y0 = std::max(static_cast<int>(std::floor(bottom - marginY)) - originY, 0);
    const int y1 = std::min(static_cast<int>(std::ceil(bottom + height + marginY)) - originY, image.t());
    for (int y = y0; y < y1; ++y) {
        const float v = (originY + y + 0.5f - bottom) / height * glyph.t();
        for (int x = x0; x < x1; ++x) {
            const float coverage = Sample(glyph, (originX + x + 0.5f - left) / width * glyph.s(), v);
            if (coverage > 0)
                Blend(image.data(x, y), colour, coverage);
        }
    }
}

void DrawPage(const Page& page, osg::Image& image, int originX, int originY)
{
    memset(image.data(), 0, image.getTotalSizeInBytes());
    const int x0 = std::max(page.left - originX, 0), x1 = std::min(page.right - originX, image.s());
    const int y0 = std::max(page.bottom - originY, 0), y1 = std::min(page.top - originY, image.t());
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            Blend(image.data(x, y), page.panelColour, 1);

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
                      glyph->getHeight() * size, page.textColour, image, originX, originY);
            pen += glyph->getHorizontalAdvance() * size;
        }
    }
}
