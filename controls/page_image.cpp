#include "controls/page_image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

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

// A glyph's box in the window's pixels at a character size: from (left, bottom), WIDTH x HEIGHT,
// and the pixels it may touch, a texel's width beyond each side, where linear filtering still
// shows its edge: from (x0, y0) up to, not including, (x1, y1).
struct GlyphBox {
    float left, bottom, width, height;
    int x0, y0, x1, y1;
};

static GlyphBox BoxOf(const osgText::Glyph& glyph, float pen, float baseline, float size)
{
    GlyphBox box = {pen + glyph.getHorizontalBearing().x() * size, baseline + glyph.getHorizontalBearing().y() * size,
                    glyph.getWidth() * size, glyph.getHeight() * size, 0, 0, 0, 0};
    const float marginX = glyph.s() > 0 ? box.width / glyph.s() : 0, marginY = glyph.t() > 0 ? box.height / glyph.t() : 0;
    box.x0 = static_cast<int>(std::floor(box.left - marginX));
    box.x1 = static_cast<int>(std::ceil(box.left + box.width + marginX));
    box.y0 = static_cast<int>(std::floor(box.bottom - marginY));
    box.y1 = static_cast<int>(std::ceil(box.bottom + box.height + marginY));
    return box;
}

// A glyph filtered once at a size and a place within a pixel: its coverage of the pixels from
// (x0, y0) to (x0 + width, y0 + height), relative to the whole pixel its box starts in.
struct Filtered {
    int x0, y0, width, height;
    std::vector<float> coverage;
};

// The glyphs filtered so far, by glyph, size and the box's place within its first pixel: a
// page is drawn again with the same few, at a handful of places.
struct FilteredKey {
    FilteredKey(const osgText::Glyph* glyph, float width, float height, float fractionX, float fractionY)
        : glyph(glyph), width(width), height(height), fractionX(fractionX), fractionY(fractionY)
    {
    }
    const osgText::Glyph* glyph;
    float width, height, fractionX, fractionY;
};

// In order of the glyph, then the width, the height and the fractions.
static bool operator<(const FilteredKey& a, const FilteredKey& b)
{
    if (a.glyph < b.glyph) return true;
    if (b.glyph < a.glyph) return false;
    if (a.width < b.width) return true;
    if (b.width < a.width) return false;
    if (a.height < b.height) return true;
    if (b.height < a.height) return false;
    if (a.fractionX < b.fractionX) return true;
    if (b.fractionX < a.fractionX) return false;
    return a.fractionY < b.fractionY;
}

typedef std::map<FilteredKey, Filtered> FilteredGlyphs;
static FilteredGlyphs filtered;
static const size_t mostFiltered = 4096;

static const Filtered& FilteredGlyph(const osgText::Glyph& image, const GlyphBox& box)
{
    const float cornerX = std::floor(box.left), cornerY = std::floor(box.bottom);
    const float fractionX = box.left - cornerX, fractionY = box.bottom - cornerY;
    const FilteredKey key(&image, box.width, box.height, fractionX, fractionY);
    const FilteredGlyphs::const_iterator found = filtered.find(key);
    if (found != filtered.end())
        return found->second;
    if (filtered.size() >= mostFiltered)
        filtered.clear();
    Filtered glyph = {box.x0 - static_cast<int>(cornerX), box.y0 - static_cast<int>(cornerY), box.x1 - box.x0,
                      box.y1 - box.y0, std::vector<float>()};
    glyph.coverage.assign(static_cast<size_t>(glyph.width) * glyph.height, 0.0f);
    if (image.s() > 0 && image.t() > 0 && box.width > 0 && box.height > 0 && image.data()) {
        const Coverage texels = {image.data(), image.s(), image.t(), image.getRowStepInBytes(),
                                 std::max(image.getPixelSizeInBits() / 8, 1u)};
        const float toS = texels.width / box.width, toT = texels.height / box.height;
        for (int y = 0; y < glyph.height; ++y) {
            const float v = (glyph.y0 + y + 0.5f - fractionY) * toT;
            for (int x = 0; x < glyph.width; ++x)
                glyph.coverage[y * glyph.width + x] = Sample(texels, (glyph.x0 + x + 0.5f - fractionX) * toS, v);
        }
    }
    // Kept without copying the coverage.
    Filtered& kept = filtered.insert(std::make_pair(key, Filtered())).first->second;
    kept.x0 = glyph.x0;
    kept.y0 = glyph.y0;
    kept.width = glyph.width;
    kept.height = glyph.height;
    kept.coverage.swap(glyph.coverage);
    return kept;
}

// Blends the glyph in BOX over the image's texels in rows ROW_BEGIN to ROW_END.
static void DrawGlyph(const osgText::Glyph& image, const GlyphBox& box, const float colour[4], const Texels& texels,
                      int originX, int originY, int rowBegin, int rowEnd)
{
    if (box.x1 - originX <= 0 || box.x0 - originX >= texels.width || box.y1 - originY <= rowBegin ||
        box.y0 - originY >= rowEnd || box.x1 <= box.x0 || box.y1 <= box.y0)
        return;
    const Filtered& glyph = FilteredGlyph(image, box);
    if (glyph.coverage.empty())
        return;
    // The glyph's first pixel in the image.
    const int left = static_cast<int>(std::floor(box.left)) + glyph.x0 - originX;
    const int bottom = static_cast<int>(std::floor(box.bottom)) + glyph.y0 - originY;
    const int x0 = std::max(left, 0), x1 = std::min(left + glyph.width, texels.width);
    const int y0 = std::max(bottom, rowBegin), y1 = std::min(bottom + glyph.height, rowEnd);
    for (int y = y0; y < y1; ++y) {
        const float* row = &glyph.coverage[0] + static_cast<size_t>(y - bottom) * glyph.width;
        for (int x = x0; x < x1; ++x)
            if (row[x - left] > 0)
                Blend(texels.At(x, y), colour, row[x - left]);
    }
}

static void Premultiplied(const osg::Vec4& colour, float bytes[4])
{
    for (int c = 0; c < 4; ++c)
        bytes[c] = 255 * (c < 3 ? colour[c] * colour.a() : colour.a());
}

// The default font, held for as long as the glyphs filtered from it are known by their
// address: the scene graph's object cache, which holds it, lets go of it after a load and
// of what no one else holds a while later, and a new font's glyph could then take the
// address of another glyph of the old one.
static osg::ref_ptr<osgText::Font> pageFont;

// Lays out LINE as the scene graph lays out a line of the default font: each glyph from the
// pen's place less its bearing, the pen moved on by its advance; no kerning. Calls
// DRAW(glyph, box) for each glyph the font has.
template <typename Draw>
static void LayOut(const PageLine& line, float size, Draw& draw)
{
    if (!pageFont.valid())
        pageFont = osgText::Font::getDefaultFont();
    osgText::Font* font = pageFont.get();
    float pen = line.x;
    for (size_t i = 0; i < line.text.size(); ++i) {
        const unsigned char code = static_cast<unsigned char>(line.text[i]);
        osgText::Glyph* glyph = font->getGlyph(osgText::FontResolution(8, 12), code);
        if (!glyph)
            continue;
        draw(*glyph, BoxOf(*glyph, pen, line.baseline, size));
        pen += glyph->getHorizontalAdvance() * size;
    }
}

// Draws each glyph it is given into the rows from ROW_BEGIN to ROW_END.
struct GlyphDrawer {
    const float* colour;
    const Texels& texels;
    int originX, originY, rowBegin, rowEnd;
    void operator()(const osgText::Glyph& glyph, const GlyphBox& box) const
    {
        DrawGlyph(glyph, box, colour, texels, originX, originY, rowBegin, rowEnd);
    }
};

// Widens the rows from BOTTOM up to TOP to take in each glyph's box it is given; an empty
// range (BOTTOM == TOP) takes the first box's rows.
struct RowSpan {
    int bottom, top;
    void operator()(const osgText::Glyph&, const GlyphBox& box)
    {
        if (box.y1 <= box.y0)
            return;
        if (bottom == top) {
            bottom = box.y0;
            top = box.y1;
        }
        bottom = std::min(bottom, box.y0);
        top = std::max(top, box.y1);
    }
};

void DrawPageRows(const Page& page, osg::Image& image, int originX, int originY, int rowBegin, int rowEnd)
{
    if (!image.data() || image.s() <= 0 || image.t() <= 0 || image.getPixelSizeInBits() != 32)
        return;
    const Texels texels = {image.data(), image.s(), image.t(), image.getRowStepInBytes()};
    rowBegin = std::max(rowBegin, 0);
    rowEnd = std::min(rowEnd, texels.height);
    if (rowBegin >= rowEnd)
        return;
    for (int y = rowBegin; y < rowEnd; ++y)
        memset(texels.At(0, y), 0, 4 * static_cast<size_t>(texels.width));
    float panel[4], text[4];
    Premultiplied(page.panelColour, panel);
    Premultiplied(page.textColour, text);
    unsigned char panelTexel[4] = {0, 0, 0, 0};
    Blend(panelTexel, panel, 1);
    const int x0 = std::max(page.left - originX, 0), x1 = std::min(page.right - originX, texels.width);
    const int y0 = std::max(page.bottom - originY, rowBegin), y1 = std::min(page.top - originY, rowEnd);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            memcpy(texels.At(x, y), panelTexel, 4);

    const GlyphDrawer drawer = {text, texels, originX, originY, rowBegin, rowEnd};
    for (size_t i = 0; i < page.lines.size(); ++i)
        LayOut(page.lines[i], page.characterSize, drawer);
}

void DrawPage(const Page& page, osg::Image& image, int originX, int originY)
{
    DrawPageRows(page, image, originX, originY, 0, image.t());
}

std::pair<int, int> LineRows(const PageLine& line, float characterSize)
{
    RowSpan rows = {0, 0};
    LayOut(line, characterSize, rows);
    return std::make_pair(rows.bottom, rows.top);
}
