#include <cstring>
#include <vector>

#include <gtest/gtest.h>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Image>
#include <osg/Texture2D>

#include "scene/texture_formats.h"

namespace {

// Desktop GL's names.
const GLint rgb8 = 0x8051, rgba8 = 0x8058, luminance8 = 0x8040, intensity = 0x8049;
const GLenum bgr = 0x80E0, bgra = 0x80E1;

osg::ref_ptr<osg::Image> ImageOf(int s, int t, GLint internalFormat, GLenum format, const std::vector<unsigned char>& bytes,
                                 int packing = 1, GLenum type = GL_UNSIGNED_BYTE)
{
    osg::ref_ptr<osg::Image> image = new osg::Image;
    unsigned char* data = new unsigned char[bytes.size()];
    std::memcpy(data, bytes.data(), bytes.size());
    image->setImage(s, t, 1, internalFormat, format, type, data, osg::Image::USE_NEW_DELETE, packing);
    return image;
}

std::vector<unsigned char> BytesOf(const osg::Image& image)
{
    return std::vector<unsigned char>(image.data(), image.data() + image.getTotalSizeInBytesIncludingMipmaps());
}

// Two pixels of each kind, into each base format, as desktop GL holds them: luminance into
// colour, an alpha of one where there is none, no colour with alpha alone, luminance taken
// from red; blue-first pixels turned round; padded rows packed.
struct Case {
    const char* what;
    GLint internalFormat;
    GLenum format;
    int packing;
    std::vector<unsigned char> in;
    GLenum base;
    std::vector<unsigned char> out;
};

TEST(MatchImageFormat, ConvertsThePixelsAsDesktopGLLoadsThem)
{
    const std::vector<Case> cases = {
        {"the bsp lightmap: RGB for RGBA8", rgba8, GL_RGB, 1, {1, 2, 3, 4, 5, 6}, GL_RGBA, {1, 2, 3, 255, 4, 5, 6, 255}},
        {"RGBA for 3 components", 3, GL_RGBA, 1, {1, 2, 3, 4, 5, 6, 7, 8}, GL_RGB, {1, 2, 3, 5, 6, 7}},
        {"luminance for RGB", GL_RGB, GL_LUMINANCE, 1, {9, 7}, GL_RGB, {9, 9, 9, 7, 7, 7}},
        {"alpha for RGBA", GL_RGBA, GL_ALPHA, 1, {9, 7}, GL_RGBA, {0, 0, 0, 9, 0, 0, 0, 7}},
        {"luminance and alpha for 4", 4, GL_LUMINANCE_ALPHA, 1, {9, 1, 7, 2}, GL_RGBA, {9, 9, 9, 1, 7, 7, 7, 2}},
        {"BGR for RGB8", rgb8, bgr, 1, {1, 2, 3, 4, 5, 6}, GL_RGB, {3, 2, 1, 6, 5, 4}},
        {"BGRA for RGBA", GL_RGBA, bgra, 1, {1, 2, 3, 4, 5, 6, 7, 8}, GL_RGBA, {3, 2, 1, 4, 7, 6, 5, 8}},
        {"RGB for luminance8", luminance8, GL_RGB, 1, {1, 2, 3, 4, 5, 6}, GL_LUMINANCE, {1, 4}},
        {"luminance and alpha for alpha", GL_ALPHA, GL_LUMINANCE_ALPHA, 1, {9, 1, 7, 2}, GL_ALPHA, {1, 2}},
        {"a row padded to 4 bytes", GL_RGBA, GL_RGB, 4, {1, 2, 3, 4, 5, 6, 0, 0}, GL_RGBA, {1, 2, 3, 255, 4, 5, 6, 255}},
    };
    for (const Case& c : cases) {
        osg::ref_ptr<osg::Image> image = ImageOf(2, 1, c.internalFormat, c.format, c.in, c.packing);
        ASSERT_TRUE(MatchImageFormat(*image, c.internalFormat)) << c.what;
        EXPECT_EQ(image->getPixelFormat(), c.base) << c.what;
        EXPECT_EQ(image->getInternalTextureFormat(), GLint(c.base)) << c.what;
        EXPECT_EQ(BytesOf(*image), c.out) << c.what;
        EXPECT_EQ(image->s(), 2) << c.what;
        EXPECT_EQ(image->t(), 1) << c.what;
    }
}

// A 2x2 image with its 1x1 mipmap: both levels converted, the level's offset moved.
TEST(MatchImageFormat, ConvertsEveryMipmapLevel)
{
    osg::ref_ptr<osg::Image> image = ImageOf(2, 2, GL_RGBA, GL_LUMINANCE, {1, 2, 0, 0, 3, 4, 0, 0, 5, 0, 0, 0}, 4);
    image->setMipmapLevels(osg::Image::MipmapDataType(1, 8));
    ASSERT_TRUE(MatchImageFormat(*image, GL_RGBA));
    ASSERT_EQ(image->getNumMipmapLevels(), 2u);
    EXPECT_EQ(image->getMipmapOffset(1), 16u);
    EXPECT_EQ(BytesOf(*image), (std::vector<unsigned char>{1, 1, 1, 255, 2, 2, 2, 255, 3, 3, 3, 255, 4, 4, 4, 255, 5, 5, 5, 255}));
}

// What it does not convert, it leaves as it was.
TEST(MatchImageFormat, LeavesWhatItDoesNotKnow)
{
    struct Unknown {
        const char* what;
        GLint internalFormat;
        GLenum format;
        GLenum type;
    };
    const std::vector<Unknown> unknowns = {
        {"intensity", intensity, GL_RGB, GL_UNSIGNED_BYTE},
        {"pixels of floats", GL_RGBA, GL_RGB, GL_FLOAT},
        {"packed pixels", GL_RGBA, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
        {"compressed pixels", GL_RGBA, 0x83F0 /* DXT1 */, GL_UNSIGNED_BYTE},
    };
    for (const Unknown& u : unknowns) {
        const std::vector<unsigned char> bytes(32, 7);
        osg::ref_ptr<osg::Image> image = ImageOf(2, 1, u.internalFormat, u.format, bytes, 1, u.type);
        const unsigned char* data = image->data();
        EXPECT_FALSE(MatchImageFormat(*image, u.internalFormat)) << u.what;
        EXPECT_EQ(image->data(), data) << u.what;
        EXPECT_EQ(image->getPixelFormat(), u.format) << u.what;
    }
}

// Textures under a model: an image of another internal format converted, one whose formats
// agree but for a size only renamed (its pixels kept), a texture of an internal format of
// its own given the base format; a second pass finds nothing to do.
TEST(MatchTextureFormats, MakesEveryImageAgreeWithItsTexture)
{
    osg::ref_ptr<osg::Image> lightmap = ImageOf(2, 1, rgba8, GL_RGB, {1, 2, 3, 4, 5, 6});
    osg::ref_ptr<osg::Image> sized = ImageOf(2, 1, rgb8, GL_RGB, {1, 2, 3, 4, 5, 6});
    osg::ref_ptr<osg::Image> plain = ImageOf(2, 1, GL_RGB, GL_RGB, {1, 2, 3, 4, 5, 6});
    osg::ref_ptr<osg::Texture2D> own = new osg::Texture2D(plain);
    own->setInternalFormatMode(osg::Texture::USE_USER_DEFINED_FORMAT);
    own->setInternalFormat(GL_RGBA);
    const unsigned char* sizedData = sized->data();

    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    geometry->getOrCreateStateSet()->setTextureAttributeAndModes(1, new osg::Texture2D(lightmap));
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->addDrawable(geometry);
    geode->getOrCreateStateSet()->setTextureAttributeAndModes(0, new osg::Texture2D(sized));
    geode->getOrCreateStateSet()->setTextureAttributeAndModes(2, own);

    EXPECT_EQ(MatchTextureFormats(*geode), 3u);
    EXPECT_EQ(lightmap->getPixelFormat(), GLenum(GL_RGBA));
    EXPECT_EQ(BytesOf(*lightmap), (std::vector<unsigned char>{1, 2, 3, 255, 4, 5, 6, 255}));
    EXPECT_EQ(sized->getInternalTextureFormat(), GL_RGB);
    EXPECT_EQ(sized->data(), sizedData);
    EXPECT_EQ(plain->getPixelFormat(), GLenum(GL_RGBA));
    EXPECT_EQ(own->getInternalFormat(), GL_RGBA);
    EXPECT_EQ(MatchTextureFormats(*geode), 0u) << "nothing left to match";
}

}  // namespace
