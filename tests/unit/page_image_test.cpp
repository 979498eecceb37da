// A page drawn into an image: the panel, the default font's glyphs where the scene graph's
// text puts them, and nothing written outside the image.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <osg/Geometry>
#include <osg/Texture2D>
#include <osgDB/Registry>
#include <osgText/Font>

#include "controls/page_image.h"
#include "controls/page_picture.h"

namespace {

using Texel = std::vector<int>;

Texel At(const osg::Image& image, int x, int y)
{
    const unsigned char* texel = image.data(x, y);
    return {texel[0], texel[1], texel[2], texel[3]};
}

// The panel, black at 0.7, and the text, (1, 1, 0.6), premultiplied.
const Texel panel = {0, 0, 0, 179}, text = {255, 255, 153, 255}, clear = {0, 0, 0, 0};

const osg::Image& Glyph(char code)
{
    return *osgText::Font::getDefaultFont()->getGlyph(osgText::FontResolution(8, 12), code);
}

// A page at its glyphs' own size: each glyph's texels land on the pixels from the pen's
// place, 2 below the baseline, texel for texel; the pen moves 8 pixels a glyph. Also once the
// scene graph has let go of the font the page was first drawn in: its object cache holds the
// default font, and a model's load empties it.
struct OwnSize {
    const char* what;
    Page page;
    int originX, originY;
    bool drawnBeforeTheFontIsLetGo;
};

TEST(PageImage, GlyphsAtTheirOwnSizeLandTexelForTexelOnThePanel)
{
    std::string every;
    for (char code = ' '; code <= '~'; ++code)
        every += code;
    const OwnSize cases[] = {
        {"two glyphs", {12, 22, 60, 40, 12, {{14, 26, "A#"}}}, 10, 20, false},
        {"every glyph, drawn again after the font was let go",
         {0, 0, 256, 64, 12, {{0, 50, every.substr(0, 32)}, {0, 36, every.substr(32, 32)}, {0, 22, every.substr(64)}}},
         0, 0, true},
    };
    for (const OwnSize& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.drawnBeforeTheFontIsLetGo) {
            DrawPage(c.page, *MakePageImage(c.page.right - c.originX, c.page.top - c.originY), c.originX, c.originY);
            osgDB::Registry::instance()->clearObjectCache();
        }
        osg::ref_ptr<osg::Image> image = MakePageImage(c.page.right - c.originX, c.page.top - c.originY);
        DrawPage(c.page, *image, c.originX, c.originY);
        int inked = 0;
        for (int y = 0; y < image->t(); ++y)
            for (int x = 0; x < image->s(); ++x) {
                const int wx = c.originX + x, wy = c.originY + y;
                const bool inPanel = wx >= c.page.left && wx < c.page.right && wy >= c.page.bottom && wy < c.page.top;
                Texel expected = inPanel ? panel : clear;
                for (const PageLine& line : c.page.lines) {
                    const int at = wx - static_cast<int>(line.x), gy = wy - static_cast<int>(line.baseline) + 2;
                    const size_t glyph = static_cast<size_t>(at / 8);
                    if (at >= 0 && glyph < line.text.size() && gy >= 0 && gy < 12 &&
                        Glyph(line.text[glyph]).data(at % 8, gy)[0] == 255) {
                        expected = text;
                        inked += 1;
                    }
                }
                ASSERT_EQ(At(*image, x, y), expected) << "at the window's pixel " << wx << ", " << wy;
            }
        EXPECT_GT(inked, 30) << "the glyphs hold too little ink to show anything";
    }
}

// At another size the glyph is filtered linearly over the box the size gives it (14 pixels
// high, 14 * 8 / 12 wide, from 14 * 2 / 12 below the baseline), and its edge's blur at
// most one pixel beyond.
TEST(PageImage, GlyphsAtAnotherSizeStayInTheirScaledBox)
{
    const Page page = {0, 0, 64, 32, 14, {{10.5f, 8, "H"}}};
    osg::ref_ptr<osg::Image> image = MakePageImage(64, 32);
    DrawPage(page, *image, 0, 0);
    const float left = 10.5f, right = left + 14 * 8 / 12.0f, bottom = 8 - 14 * 2 / 12.0f, top = bottom + 14;
    int inked = 0, brightest = 0;
    for (int y = 0; y < image->t(); ++y)
        for (int x = 0; x < image->s(); ++x) {
            const Texel texel = At(*image, x, y);
            if (texel == panel)
                continue;
            inked += 1;
            brightest = std::max(brightest, texel[1]);
            EXPECT_TRUE(x + 1 >= left - 1 && x <= right + 1 && y + 1 >= bottom - 1 && y <= top + 1)
                << "ink at " << x << ", " << y << " outside the glyph's box";
            EXPECT_GE(texel[3], panel[3]);
        }
    // The H's two posts and bar: at least as much ink as at 12 pixels, some of it at least
    // half the text's colour.
    int own = 0;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 8; ++x)
            own += Glyph('H').data(x, y)[0] ? 1 : 0;
    EXPECT_GE(inked, own);
    EXPECT_GE(brightest, 128);
}

std::vector<unsigned char> Bytes(const osg::Image& image)
{
    return std::vector<unsigned char>(image.data(), image.data() + image.getTotalSizeInBytes());
}

// A glyph filtered once is drawn again from what was kept: at another size, or at another
// place within a pixel, it must be filtered anew.
TEST(PageImage, AGlyphKeepsItsLookAtEachSizeAndPlaceWithinAPixel)
{
    const auto drawn = [](float size, float x) {
        osg::ref_ptr<osg::Image> image = MakePageImage(64, 32);
        DrawPage({0, 0, 64, 32, size, {{x, 8, "H"}}}, *image, 0, 0);
        return image;
    };
    drawn(14, 10);
    // At the glyphs' own size, after the same glyph at 14: each texel the panel or the text.
    osg::ref_ptr<osg::Image> own = drawn(12, 10);
    int inked = 0, ink = 0;
    for (int y = 0; y < own->t(); ++y)
        for (int x = 0; x < own->s(); ++x) {
            const Texel texel = At(*own, x, y);
            ASSERT_TRUE(texel == panel || texel == text) << "a blurred texel at " << x << ", " << y;
            inked += texel == text ? 1 : 0;
        }
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 8; ++x)
            ink += Glyph('H').data(x, y)[0] == 255 ? 1 : 0;
    EXPECT_EQ(inked, ink);
    // Half a pixel on, the glyph is filtered differently; a whole pixel on, it is the same
    // picture a pixel to the right.
    osg::ref_ptr<osg::Image> whole = drawn(14, 10), half = drawn(14, 10.5f), halfOn = drawn(14, 11.5f);
    EXPECT_NE(Bytes(*whole), Bytes(*half));
    for (int y = 0; y < half->t(); ++y)
        for (int x = 0; x + 1 < half->s(); ++x)
            ASSERT_EQ(At(*half, x, y), At(*halfOn, x + 1, y)) << "at " << x << ", " << y;
}

// Drawing a picture again takes only the rows of the lines that changed; what it then holds
// is what drawing the new page from nothing gives.
TEST(PageImage, APictureDrawnAgainIsThePageDrawnAfresh)
{
    const Page first = {4, 92, 316, 236, 14,
                        {{8, 219, "Frame rate  1234.5 /s"}, {8, 202, "Frame time  0.81 ms"}, {8, 185, "  cull 0.10  draw 0.20"},
                         {8, 168, "Drawables   12"}}};
    const auto with = [&](size_t line, const std::string& text) {
        Page page = first;
        page.lines[line].text = text;
        return page;
    };
    Page fewer = first, more = first, moved = first, darker = first, apart = with(0, "Frame rate  1.0 /s");
    apart.lines[3].text = "Drawables   9";
    fewer.lines.pop_back();
    more.lines.push_back({8, 151, "Vertices    4096"});
    moved.lines[1].baseline -= 3;
    darker.panelColour = osg::Vec4(0, 0, 0, 0.9f);
    const struct {
        const char* what;
        Page page;
    } rows[] = {
        {"the same lines", first},
        {"one figure changed", with(0, "Frame rate  987.6 /s")},
        {"a line shorter", with(1, "Frame time  -")},
        {"a line longer, past the panel", with(2, std::string(60, 'g'))},
        {"two lines apart changed", apart},
        {"a line fewer", fewer},
        {"a line more", more},
        {"a line moved down onto the next", moved},
        {"another panel", darker},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        osg::ref_ptr<osg::Geode> picture = MakePagePicture(first, 320, 240);
        RedrawPagePicture(*picture, row.page);
        const auto* texture = static_cast<const osg::Texture2D*>(
            picture->getStateSet()->getTextureAttribute(0, osg::StateAttribute::TEXTURE));
        osg::ref_ptr<osg::Geode> fresh = MakePagePicture(row.page, 320, 240);
        const auto* freshTexture = static_cast<const osg::Texture2D*>(
            fresh->getStateSet()->getTextureAttribute(0, osg::StateAttribute::TEXTURE));
        EXPECT_EQ(Bytes(*texture->getImage()), Bytes(*freshTexture->getImage()));
    }
}

// Each row: a page that reaches past the image, and the image's place in the window. The
// image sits in a larger buffer whose bytes around it must stay as they were.
struct Overreach {
    const char* what;
    Page page;
    int originX, originY;
};

TEST(PageImage, NothingIsWrittenOutsideTheImage)
{
    const std::string longLine(200, 'W');
    const Overreach rows[] = {
        {"a line far longer than the image", {0, 0, 32, 16, 12, {{2, 4, longLine}}}, 0, 0},
        {"a long line across the image's top row", {0, 0, 32, 16, 14, {{2, 12, longLine}}}, 0, 0},
        {"a line from the left across the bottom row", {0, 0, 32, 16, 14, {{-60, 0, longLine}}}, 0, 0},
        {"lines above, below and left of it", {0, 0, 32, 16, 14, {{-20, 30, "MMM"}, {-5, -6, "gg"}, {1, 14, "|||"}}}, 0, 0},
        {"a panel larger than the image", {-100, -100, 500, 500, 12, {{0, 2, "#"}}}, 0, 0},
        {"the image far from the text", {0, 0, 320, 240, 12, {{8, 200, longLine}}}, 1000, -1000},
        {"characters the font lacks", {0, 0, 32, 16, 12, {{2, 4, "\x01\xe9\x7f\xff A"}}}, 0, 0},
        {"a tiny window's image", {4, -100, 4, 4, 14, {{8, 2, "Frame rate"}}}, 0, 0},
    };
    const int guard = 4096, width = 32, height = 16;
    for (const Overreach& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<unsigned char> buffer(guard + width * height * 4 + guard, 0xa5);
        osg::ref_ptr<osg::Image> image = new osg::Image;
        image->setImage(width, height, 1, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, buffer.data() + guard,
                        osg::Image::NO_DELETE);
        DrawPage(row.page, *image, row.originX, row.originY);
        for (int i = 0; i < guard; ++i) {
            ASSERT_EQ(buffer[i], 0xa5) << "written " << guard - i << " bytes before the image";
            ASSERT_EQ(buffer[buffer.size() - 1 - i], 0xa5) << "written " << guard - i << " bytes after the image";
        }
    }
}

TEST(PageImage, ImagesArePowersOfTwoOnEachSide)
{
    const struct {
        int width, height, s, t;
    } rows[] = {{316, 144, 512, 256}, {312, 170, 512, 256}, {256, 256, 256, 256}, {1, 1, 1, 1}, {0, -3, 1, 1}, {3, 129, 4, 256}};
    for (const auto& row : rows) {
        osg::ref_ptr<osg::Image> image = MakePageImage(row.width, row.height);
        EXPECT_EQ(image->s(), row.s) << row.width << " x " << row.height;
        EXPECT_EQ(image->t(), row.t) << row.width << " x " << row.height;
        EXPECT_EQ(image->getPixelFormat(), static_cast<GLenum>(GL_RGBA));
    }
}

// The picture's quad covers the panel, to the window's right edge, within the window, and
// takes the image's used part a texel to a pixel.
TEST(PageImage, ThePictureCoversThePanelInsideTheWindow)
{
    const struct {
        int width, height;
        Page page;
        float left, bottom, right, top;
    } rows[] = {
        {320, 240, {4, 92, 316, 236, 14, {}}, 4, 92, 320, 236},
        {40, 30, {4, 92, 316, 236, 14, {}}, 4, 30, 40, 30},  // a window smaller than the page
        {40, 30, {-8, -8, 20, 20, 12, {}}, 0, 0, 40, 20},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.width) + " x " + std::to_string(row.height));
        osg::ref_ptr<osg::Geode> picture = MakePagePicture(row.page, row.width, row.height);
        const osg::Geometry* quad = picture->getDrawable(0)->asGeometry();
        const auto& corners = *static_cast<const osg::Vec3Array*>(quad->getVertexArray());
        const auto& texels = *static_cast<const osg::Vec2Array*>(quad->getTexCoordArray(0));
        const auto* texture = static_cast<const osg::Texture2D*>(
            picture->getStateSet()->getTextureAttribute(0, osg::StateAttribute::TEXTURE));
        const osg::Image& image = *texture->getImage();
        EXPECT_EQ(corners[0], osg::Vec3(row.left, row.bottom, 0));
        EXPECT_EQ(corners[3], osg::Vec3(row.right, row.top, 0));
        EXPECT_FLOAT_EQ(texels[3].x() * image.s(), row.right - row.left);
        EXPECT_FLOAT_EQ(texels[3].y() * image.t(), row.top - row.bottom);
        EXPECT_EQ(texture->getFilter(osg::Texture::MAG_FILTER), osg::Texture::NEAREST);
        EXPECT_EQ(texture->getFilter(osg::Texture::MIN_FILTER), osg::Texture::NEAREST);
    }
}

}  // namespace
