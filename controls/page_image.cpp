#include "controls/page_image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include <osgText/Font>

// The handheld has no floating-point unit: each float operation is a call of some tens of
// instructions. So what a page's drawing does for every glyph and every texel is done in
// integers: the glyphs are placed with the float sums the scene graph's text makes, bit for
// bit, in integers; a texel is blended from a table made when its glyph was first filtered.
// Floats are taken once a line (its place), a glyph at a size (its box, its filtering) and a
// page (its colours).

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

// --- places: float sums in integers ---------------------------------------------------------

// A float's value exactly, in units of 2^-32 pixels: every float of a layout has one (places,
// sizes and advances are 0 or at least 2^-9 pixels). A sum of two is exact; rounded as float
// rounds a sum (to 24 significant bits, to the nearest, a tie to the even one), it is the
// float sum bit for bit. Places are kept within +-10 000 pixels, far beyond any window.
typedef long long Exact;
static const int exactBits = 32;
static const float farthest = 10000;

static Exact ToExact(float pixels)
{
    return static_cast<Exact>(std::max(-farthest, std::min(pixels, farthest)) * 4294967296.0f);
}

static float ToFloat(Exact value)
{
    return static_cast<float>(value) * (1.0f / 4294967296.0f);
}

// VALUE rounded to a float's 24 significant bits, to the nearest, a tie to the even one.
static Exact AsFloat(Exact value)
{
    const bool negative = value < 0;
    unsigned long long magnitude = negative ? -static_cast<unsigned long long>(value) : value;
    if (magnitude >> 24 == 0)
        return value;
    const int dropped = 63 - __builtin_clzll(magnitude) - 23;
    const unsigned long long rest = magnitude & ((1ull << dropped) - 1), half = 1ull << (dropped - 1);
    magnitude >>= dropped;
    if (rest > half || (rest == half && (magnitude & 1)))
        magnitude += 1;
    magnitude <<= dropped;
    return negative ? -static_cast<Exact>(magnitude) : static_cast<Exact>(magnitude);
}

// The float sum A + B.
static Exact Sum(Exact a, Exact b)
{
    return AsFloat(a + b);
}

// The whole pixel at or below, and at or above. Shifts of negative numbers are arithmetic in
// GCC, so they round down.
static int FloorPixel(Exact place)
{
    return static_cast<int>(place >> exactBits);
}

static int CeilPixel(Exact place)
{
    return static_cast<int>(-((-place) >> exactBits));
}

// --- glyphs at a size --------------------------------------------------------------------

// A glyph's measures at a character size, as the scene graph's text makes them: its bearing
// and sides, its advance, and a texel's size in pixels, the margin beyond each side where
// linear filtering still shows its edge; in floats, and exactly as floats in integers.
struct Scaled {
    const osgText::Glyph* glyph;  // NULL for a character the font lacks
    float width, height;
    Exact bearingX, bearingY, exactWidth, exactHeight, advance, marginX, marginY;
};

static Scaled ScaledGlyph(const osgText::Glyph* glyph, float size)
{
    Scaled scaled = {glyph, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    if (!glyph)
        return scaled;
    scaled.width = glyph->getWidth() * size;
    scaled.height = glyph->getHeight() * size;
    scaled.bearingX = ToExact(glyph->getHorizontalBearing().x() * size);
    scaled.bearingY = ToExact(glyph->getHorizontalBearing().y() * size);
    scaled.exactWidth = ToExact(scaled.width);
    scaled.exactHeight = ToExact(scaled.height);
    scaled.advance = ToExact(glyph->getHorizontalAdvance() * size);
    scaled.marginX = ToExact(glyph->s() > 0 ? scaled.width / glyph->s() : 0);
    scaled.marginY = ToExact(glyph->t() > 0 ? scaled.height / glyph->t() : 0);
    return scaled;
}

// The default font, held for as long as the glyphs filtered from it are known by their
// address: the scene graph's object cache, which holds it, lets go of it after a load and
// of what no one else holds a while later, and a new font's glyph could then take the
// address of another glyph of the old one.
static osg::ref_ptr<osgText::Font> pageFont;

// The default font's glyphs at one character size, by character, worked out when first
// used.
struct Sized {
    float size;
    bool known[256];
    Scaled glyphs[256];
};

// By the size's bits.
static std::map<unsigned int, Sized> sizes;
static const size_t mostSizes = 16;

static Sized& SizedGlyphs(float size)
{
    unsigned int bits;
    memcpy(&bits, &size, sizeof bits);
    std::map<unsigned int, Sized>::iterator found = sizes.find(bits);
    if (found != sizes.end())
        return found->second;
    if (sizes.size() >= mostSizes)
        sizes.clear();
    Sized& sized = sizes[bits];
    sized.size = size;
    std::fill(sized.known, sized.known + 256, false);
    return sized;
}

static const Scaled& GlyphAt(Sized& sized, unsigned char code)
{
    if (!sized.known[code]) {
        if (!pageFont.valid())
            pageFont = osgText::Font::getDefaultFont();
        sized.glyphs[code] = ScaledGlyph(pageFont->getGlyph(osgText::FontResolution(8, 12), code), sized.size);
        sized.known[code] = true;
    }
    return sized.glyphs[code];
}

// A glyph's box in the window's pixels: its corner (left, bottom), and the rows it may touch,
// a margin beyond its bottom and top: from y0 up to, not including, y1. The columns, a margin
// beyond each side, are worked out where they are needed (HorizontalExtent).
struct GlyphBox {
    Exact left, bottom;
    int y0, y1;
};

// The columns the glyph at LEFT may touch: from X0 up to, not including, X1.
static void HorizontalExtent(const Scaled& glyph, Exact left, int& x0, int& x1)
{
    x0 = FloorPixel(Sum(left, -glyph.marginX));
    x1 = CeilPixel(Sum(Sum(left, glyph.exactWidth), glyph.marginX));
}

// --- colours -----------------------------------------------------------------------------

// A texel's four bytes as one word, for copying and comparing them at once where the image's
// rows are aligned to words.
typedef unsigned int Word __attribute__((may_alias));
typedef char WordIsATexel[sizeof(Word) == 4 ? 1 : -1];

// A premultiplied colour, 0 to 255 a channel, as floats and (rounded) as bytes.
struct Colour {
    float channels[4];
    unsigned char bytes[4];
};

static Colour Premultiplied(const osg::Vec4& colour)
{
    Colour premultiplied;
    for (int c = 0; c < 4; ++c) {
        premultiplied.channels[c] = 255 * (c < 3 ? colour[c] * colour.a() : colour.a());
        const float channel = std::max(0.0f, std::min(premultiplied.channels[c], 255.0f));
        premultiplied.bytes[c] = static_cast<unsigned char>(channel + 0.5f);
    }
    return premultiplied;
}

static bool SameColour(const Colour& a, const Colour& b)
{
    return memcmp(a.channels, b.channels, sizeof a.channels) == 0;
}


// Blends COLOUR at COVERAGE (0 to 1) over the texel, in floats: what a texel is given when
// its glyph is first filtered.
static void BlendFloats(unsigned char* texel, const Colour& colour, float coverage)
{
    const float kept = 1.0f - colour.channels[3] * (1.0f / 255) * coverage;
    for (int c = 0; c < 4; ++c)
        texel[c] = static_cast<unsigned char>(std::min(255.0f, colour.channels[c] * coverage + texel[c] * kept + 0.5f));
}

// Blends COLOUR at COVERAGE (0 to fullCoverage) over the texel, in integers, rounded to the
// nearest: for a texel under which lies something else than the panel (another glyph's ink,
// or nothing past the panel's edge). It may differ from BlendFloats by one in a channel.
static const unsigned int fullCoverage = 65535;
static void BlendIntegers(unsigned char* texel, const Colour& colour, unsigned int coverage)
{
    // With a premultiplied colour no sum passes 255 * unit, which 32 bits hold.
    const unsigned int unit = 255 * fullCoverage, kept = unit - colour.bytes[3] * coverage;
    for (int c = 0; c < 4; ++c) {
        const unsigned int channel = std::min<unsigned int>(colour.bytes[c], colour.bytes[3]);
        texel[c] = static_cast<unsigned char>((255 * channel * coverage + texel[c] * kept + unit / 2) / unit);
    }
}

// --- glyphs filtered at a size and a place within a pixel ----------------------------------

// The glyph's coverage, one byte a texel.
struct GlyphTexels {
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

// The glyph's coverage at (u, v) in texels, filtered linearly as the glyph texture is.
static float Sample(const GlyphTexels& glyph, float u, float v)
{
    u -= 0.5f;
    v -= 0.5f;
    const int s = static_cast<int>(std::floor(u)), t = static_cast<int>(std::floor(v));
    const float fu = u - s, fv = v - t;
    return (1 - fv) * ((1 - fu) * glyph.At(s, t) + fu * glyph.At(s + 1, t)) +
           fv * ((1 - fu) * glyph.At(s, t + 1) + fu * glyph.At(s + 1, t + 1));
}

// A glyph filtered once at a size and a place within a pixel: its coverage of the pixels from
// (x0, y0) to (x0 + width, y0 + height), relative to the whole pixel its box starts in, in
// floats and in integers (1 to fullCoverage, 0 for none); and each such pixel of a colour
// over the texel UNDER, as blended in floats, for the colour it was last drawn with (so
// that over the panel, a texel's colour is the float blend's, bit for bit, but taken from
// this table).
struct Filtered {
    int x0, y0, width, height;
    std::vector<float> coverage;
    std::vector<unsigned short> integerCoverage;
    // Each row's columns with some coverage, from the first up to, not including, the second.
    std::vector<std::pair<int, int> > inked;
    Colour colour;
    Word under;
    std::vector<unsigned int> over;  // words
};

// The glyphs filtered so far, by glyph, size and the box's place within its first pixel: a
// page is drawn again with the same few, at a handful of places.
struct FilteredKey {
    const osgText::Glyph* glyph;
    unsigned int size;  // the character size's bits
    Exact fractionX, fractionY;
};

static bool operator<(const FilteredKey& a, const FilteredKey& b)
{
    if (a.glyph != b.glyph)
        return a.glyph < b.glyph;
    if (a.size != b.size)
        return a.size < b.size;
    if (a.fractionX != b.fractionX)
        return a.fractionX < b.fractionX;
    return a.fractionY < b.fractionY;
}

typedef std::map<FilteredKey, Filtered> FilteredGlyphs;
static FilteredGlyphs filtered;
static const size_t mostFiltered = 4096;

static const Exact wholePixel = 1ll << exactBits;

static Filtered& FilteredGlyph(const Scaled& glyph, float size, const GlyphBox& box)
{
    const Exact fractionX = box.left & (wholePixel - 1), fractionY = box.bottom & (wholePixel - 1);
    FilteredKey key = {glyph.glyph, 0, fractionX, fractionY};
    memcpy(&key.size, &size, sizeof size);
    const FilteredGlyphs::iterator found = filtered.find(key);
    if (found != filtered.end())
        return found->second;
    if (filtered.size() >= mostFiltered)
        filtered.clear();
    Filtered& kept = filtered[key];
    int x0, x1;
    HorizontalExtent(glyph, box.left, x0, x1);
    kept.x0 = x0 - FloorPixel(box.left);
    kept.y0 = box.y0 - FloorPixel(box.bottom);
    kept.width = std::max(x1 - x0, 0);
    kept.height = std::max(box.y1 - box.y0, 0);
    kept.coverage.assign(static_cast<size_t>(kept.width) * kept.height, 0.0f);
    kept.integerCoverage.assign(kept.coverage.size(), 0);
    const osgText::Glyph& image = *glyph.glyph;
    if (image.s() > 0 && image.t() > 0 && glyph.width > 0 && glyph.height > 0 && image.data()) {
        const GlyphTexels texels = {image.data(), image.s(), image.t(), image.getRowStepInBytes(),
                                    std::max(image.getPixelSizeInBits() / 8, 1u)};
        const float toS = texels.width / glyph.width, toT = texels.height / glyph.height;
        const float fromX = ToFloat(fractionX), fromY = ToFloat(fractionY);
        for (int y = 0; y < kept.height; ++y) {
            const float v = (kept.y0 + y + 0.5f - fromY) * toT;
            for (int x = 0; x < kept.width; ++x) {
                const size_t at = static_cast<size_t>(y) * kept.width + x;
                kept.coverage[at] = Sample(texels, (kept.x0 + x + 0.5f - fromX) * toS, v);
                // 0 for none alone, so that a drawing looks at the integer alone.
                if (kept.coverage[at] > 0)
                    kept.integerCoverage[at] =
                        static_cast<unsigned short>(std::max(1.0f, kept.coverage[at] * fullCoverage + 0.5f));
            }
        }
    }
    kept.inked.assign(kept.height, std::make_pair(0, 0));
    for (int y = 0; y < kept.height; ++y) {
        const unsigned short* row = &kept.integerCoverage[0] + static_cast<size_t>(y) * kept.width;
        int first = 0, end = kept.width;
        while (first < end && row[first] == 0)
            ++first;
        while (end > first && row[end - 1] == 0)
            --end;
        kept.inked[y] = std::make_pair(first, end);
    }
    return kept;
}

// The glyph's pixels of COLOUR over the texel UNDER, made in floats when the colour or what
// lies under differs from the last drawing's.
static void Overlay(Filtered& glyph, const Colour& colour, Word under)
{
    if (glyph.over.size() == glyph.coverage.size() && glyph.under == under && SameColour(glyph.colour, colour))
        return;
    glyph.colour = colour;
    glyph.under = under;
    glyph.over.resize(glyph.coverage.size());
    for (size_t i = 0; i < glyph.coverage.size(); ++i) {
        unsigned char texel[4];
        memcpy(texel, &under, 4);
        if (glyph.coverage[i] > 0)
            BlendFloats(texel, colour, glyph.coverage[i]);
        memcpy(&glyph.over[i], texel, 4);
    }
}

// --- drawing -----------------------------------------------------------------------------

// The image's texels, four bytes each, row after row from the bottom. The image's own
// look-up of a texel works out its format every time, and would cost more than the drawing.
struct Texels {
    unsigned char* data;
    int width, height;
    unsigned int rowBytes;
    bool wordAligned;  // each row starts on a word
    unsigned char* At(int x, int y) const { return data + y * rowBytes + 4 * x; }
};

// What a page is drawn with: its text's colour and its panel's texel.
struct Ink {
    Colour text;
    unsigned char panel[4];
    Word panelWord;
};

// Whether the glyph in BOX is left out of the image's columns, as the float layout leaves it
// out: at once where its columns, each within a pixel of its float sums, are surely inside
// or surely outside, else from the sums.
static bool OutsideColumns(const Scaled& glyph, const GlyphBox& box, int originX, int width)
{
    const int lowX0 = FloorPixel(box.left - glyph.marginX) - 1, highX0 = lowX0 + 2;
    const int highX1 = CeilPixel(box.left + glyph.exactWidth + glyph.marginX) + 1, lowX1 = highX1 - 2;
    if (highX1 - originX <= 0 || lowX0 - originX >= width)
        return true;
    if (lowX1 - originX > 0 && highX0 - originX < width && lowX1 > highX0)
        return false;
    int x0, x1;
    HorizontalExtent(glyph, box.left, x0, x1);
    return x1 - originX <= 0 || x0 - originX >= width || x1 <= x0;
}

// Blends the glyph in BOX over the image's texels in rows ROW_BEGIN to ROW_END: over the
// panel from the glyph's table, over anything else in integers.
static void DrawGlyph(const Scaled& glyph, float size, const GlyphBox& box, const Ink& ink, const Texels& texels,
                      int originX, int originY, int rowBegin, int rowEnd)
{
    if (box.y1 - originY <= rowBegin || box.y0 - originY >= rowEnd || box.y1 <= box.y0 ||
        OutsideColumns(glyph, box, originX, texels.width))
        return;
    Filtered& filteredGlyph = FilteredGlyph(glyph, size, box);
    if (filteredGlyph.coverage.empty())
        return;
    Overlay(filteredGlyph, ink.text, ink.panelWord);
    // The glyph's first pixel in the image.
    const int left = FloorPixel(box.left) + filteredGlyph.x0 - originX;
    const int bottom = FloorPixel(box.bottom) + filteredGlyph.y0 - originY;
    const int x0 = std::max(left, 0), x1 = std::min(left + filteredGlyph.width, texels.width);
    const int y0 = std::max(bottom, rowBegin), y1 = std::min(bottom + filteredGlyph.height, rowEnd);
    for (int y = y0; y < y1; ++y) {
        // The glyph's row, from its first pixel, and its inked columns in the image.
        const size_t row = static_cast<size_t>(y - bottom) * filteredGlyph.width;
        const unsigned short* coverage = &filteredGlyph.integerCoverage[row];
        const unsigned int* over = &filteredGlyph.over[row];
        const std::pair<int, int>& inked = filteredGlyph.inked[y - bottom];
        const int first = std::max(x0, left + inked.first), end = std::min(x1, left + inked.second);
        if (texels.wordAligned) {
            Word* texel = reinterpret_cast<Word*>(texels.At(0, y));
            for (int x = first; x < end; ++x) {
                if (coverage[x - left] == 0)
                    continue;
                if (texel[x] == ink.panelWord)
                    texel[x] = over[x - left];
                else
                    BlendIntegers(reinterpret_cast<unsigned char*>(texel + x), ink.text, coverage[x - left]);
            }
        } else {
            for (int x = first; x < end; ++x) {
                unsigned char* texel = texels.At(x, y);
                if (coverage[x - left] == 0)
                    continue;
                if (memcmp(texel, ink.panel, 4) == 0)
                    memcpy(texel, &over[x - left], 4);
                else
                    BlendIntegers(texel, ink.text, coverage[x - left]);
            }
        }
    }
}

// Lays out LINE as the scene graph lays out a line of the default font: each glyph from the
// pen's place less its bearing, the pen moved on by its advance; no kerning. Calls
// DRAW(glyph, box) for each glyph the font has.
template <typename Draw>
static void LayOut(const PageLine& line, float size, Draw& draw)
{
    Sized& sized = SizedGlyphs(size);
    Exact pen = ToExact(line.x);
    const Exact baseline = ToExact(line.baseline), end = ToExact(farthest);
    // The rows of the glyph before, for the next of the same bearing and height.
    const Scaled* before = NULL;
    GlyphBox box = {0, 0, 0, 0};
    for (size_t i = 0; i < line.text.size(); ++i) {
        const Scaled& glyph = GlyphAt(sized, static_cast<unsigned char>(line.text[i]));
        if (!glyph.glyph)
            continue;
        box.left = glyph.bearingX == 0 ? pen : Sum(pen, glyph.bearingX);
        if (!before || before->bearingY != glyph.bearingY || before->exactHeight != glyph.exactHeight ||
            before->marginY != glyph.marginY) {
            box.bottom = Sum(baseline, glyph.bearingY);
            box.y0 = FloorPixel(Sum(box.bottom, -glyph.marginY));
            box.y1 = CeilPixel(Sum(Sum(box.bottom, glyph.exactHeight), glyph.marginY));
            before = &glyph;
        }
        draw(glyph, box);
        // Far along a line the pen stops where no window reaches.
        pen = std::min(Sum(pen, glyph.advance), end);
    }
}

// Draws each glyph it is given into the rows from ROW_BEGIN to ROW_END.
struct GlyphDrawer {
    float size;
    const Ink& ink;
    const Texels& texels;
    int originX, originY, rowBegin, rowEnd;
    void operator()(const Scaled& glyph, const GlyphBox& box) const
    {
        DrawGlyph(glyph, size, box, ink, texels, originX, originY, rowBegin, rowEnd);
    }
};

// Widens the rows from BOTTOM up to TOP to take in each glyph's box it is given; an empty
// range (BOTTOM == TOP) takes the first box's rows.
struct RowSpan {
    int bottom, top;
    void operator()(const Scaled&, const GlyphBox& box)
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
    const Texels texels = {image.data(), image.s(), image.t(), image.getRowStepInBytes(),
                           reinterpret_cast<size_t>(image.data()) % sizeof(Word) == 0 && image.getRowStepInBytes() % sizeof(Word) == 0};
    rowBegin = std::max(rowBegin, 0);
    rowEnd = std::min(rowEnd, texels.height);
    if (rowBegin >= rowEnd)
        return;
    // The panel: its colour at full coverage over nothing, its premultiplied bytes; transparent
    // elsewhere. One row of the panel filled texel by texel, the others copied from it.
    Ink ink;
    ink.text = Premultiplied(page.textColour);
    memcpy(ink.panel, Premultiplied(page.panelColour).bytes, 4);
    memcpy(&ink.panelWord, ink.panel, 4);
    int x0 = std::max(page.left - originX, 0), x1 = std::min(page.right - originX, texels.width);
    const int y0 = std::max(page.bottom - originY, rowBegin), y1 = std::min(page.top - originY, rowEnd);
    if (x0 >= x1 || y0 >= y1)
        x0 = x1 = 0;
    for (int y = rowBegin; y < rowEnd; ++y) {
        const bool panelled = x0 < x1 && y >= y0 && y < y1;
        if (!panelled) {
            memset(texels.At(0, y), 0, 4 * static_cast<size_t>(texels.width));
            continue;
        }
        memset(texels.At(0, y), 0, 4 * static_cast<size_t>(x0));
        if (y == y0)
            for (int x = x0; x < x1; ++x)
                memcpy(texels.At(x, y), ink.panel, 4);
        else
            memcpy(texels.At(x0, y), texels.At(x0, y0), 4 * static_cast<size_t>(x1 - x0));
        memset(texels.At(x1, y), 0, 4 * static_cast<size_t>(texels.width - x1));
    }

    const GlyphDrawer drawer = {page.characterSize, ink, texels, originX, originY, rowBegin, rowEnd};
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
