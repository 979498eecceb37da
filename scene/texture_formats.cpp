/*
 * Gives texture images a pixel format and an internal format that are the same base format.
 * MatchTextureFormats sends a visitor through the state sets of nodes and drawables to their
 * textures; for each image the visitor leaves it, relabels it or has MatchImageFormat convert it.
 * Conversion takes each pixel through RGBA bytes, so one reader and one writer serve all the
 * pairings. Images are rewritten in place, so anything else holding one sees the new pixels.
 */
#include "scene/texture_formats.h"

#include <algorithm>

#include <osg/Drawable>
#include <osg/ImageStream>
#include <osg/NodeVisitor>
#include <osg/StateSet>
#include <osg/Texture>

namespace {

// Desktop GL's names, which OpenGL ES 1's headers lack.
const GLint alpha4 = 0x803B, alpha8 = 0x803C, luminance4 = 0x803F, luminance8 = 0x8040;
const GLint luminance4Alpha4 = 0x8043, luminance8Alpha8 = 0x8045;
const GLint r3g3b2 = 0x2A10, rgb4 = 0x804F, rgb5 = 0x8050, rgb8 = 0x8051;
const GLint rgba4 = 0x8056, rgb5a1 = 0x8057, rgba8 = 0x8058;
const GLenum bgr = 0x80E0, bgra = 0x80E1;

// The base format of an internal format, in OpenGL ES 1's names; 0 for one it has none of.
GLenum BaseFormat(GLint internalFormat)
{
    switch (internalFormat) {
    // The numbers 1 to 4 are desktop GL's old component counts, still accepted there as internal
    // formats.
    case 1: case GL_LUMINANCE: case luminance4: case luminance8:
        return GL_LUMINANCE;
    case 2: case GL_LUMINANCE_ALPHA: case luminance4Alpha4: case luminance8Alpha8:
        return GL_LUMINANCE_ALPHA;
    case GL_ALPHA: case alpha4: case alpha8:
        return GL_ALPHA;
    case 3: case GL_RGB: case r3g3b2: case rgb4: case rgb5: case rgb8:
        return GL_RGB;
    case 4: case GL_RGBA: case rgba4: case rgb5a1: case rgba8:
        return GL_RGBA;
    default:
        return 0;
    }
}

// Bytes a pixel of FORMAT takes, 0 for a format this does not convert.
unsigned int BytesPerPixel(GLenum format)
{
    // These sizes hold for one byte per component, which MatchImageFormat checks before relying on
    // them.
    switch (format) {
    case GL_LUMINANCE: case GL_ALPHA: return 1;
    case GL_LUMINANCE_ALPHA: return 2;
    case GL_RGB: case bgr: return 3;
    case GL_RGBA: case bgra: return 4;
    default: return 0;
    }
}

// A pixel as desktop GL takes it in: luminance as red, green and blue, an alpha of one
// where there is none, no colour with alpha alone.
void ToRgba(GLenum format, const unsigned char* in, unsigned char rgba[4])
{
    rgba[0] = rgba[1] = rgba[2] = 0;
    rgba[3] = 255;
    switch (format) {
    case GL_LUMINANCE: rgba[0] = rgba[1] = rgba[2] = in[0]; break;
    case GL_ALPHA: rgba[3] = in[0]; break;
    case GL_LUMINANCE_ALPHA: rgba[0] = rgba[1] = rgba[2] = in[0]; rgba[3] = in[1]; break;
    case GL_RGB: std::copy(in, in + 3, rgba); break;
    case GL_RGBA: std::copy(in, in + 4, rgba); break;
    case bgr: rgba[0] = in[2]; rgba[1] = in[1]; rgba[2] = in[0]; break;
    case bgra: rgba[0] = in[2]; rgba[1] = in[1]; rgba[2] = in[0]; rgba[3] = in[3]; break;
    }
}

// And as a texture of BASE holds it: luminance from red.
unsigned char* FromRgba(GLenum base, const unsigned char rgba[4], unsigned char* out)
{
    // Returns the place for the next pixel: RGBA 10, 20, 30, 40 written as GL_LUMINANCE_ALPHA
    // gives 10, 40 and moves out by two.
    switch (base) {
    case GL_LUMINANCE: *out++ = rgba[0]; break;
    case GL_ALPHA: *out++ = rgba[3]; break;
    case GL_LUMINANCE_ALPHA: *out++ = rgba[0]; *out++ = rgba[3]; break;
    case GL_RGB: out = std::copy(rgba, rgba + 3, out); break;
    case GL_RGBA: out = std::copy(rgba, rgba + 4, out); break;
    }
    return out;
}

class Textures : public osg::NodeVisitor {
public:
    Textures() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN), changed(0) { setNodeMaskOverride(~0u); }

    virtual void apply(osg::Node& node)
    {
        Match(node.getStateSet());
        traverse(node);
    }
    virtual void apply(osg::Drawable& drawable) { Match(drawable.getStateSet()); }

    void Match(osg::StateSet* stateSet)
    {
        if (!stateSet)
            return;
        const osg::StateSet::TextureAttributeList& units = stateSet->getTextureAttributeList();
        for (size_t unit = 0; unit < units.size(); ++unit)
            for (osg::StateSet::AttributeList::const_iterator held = units[unit].begin(); held != units[unit].end(); ++held)
                if (osg::Texture* texture = held->second.first->asTexture())
                    Match(*texture);
    }

    void Match(osg::Texture& texture)
    {
        // A user-defined format belongs to the texture and outranks the image's, so it decides
        // which of the two is read and later written.
        const bool own = texture.getInternalFormatMode() == osg::Texture::USE_USER_DEFINED_FORMAT;
        if (!own && texture.getInternalFormatMode() != osg::Texture::USE_IMAGE_DATA_FORMAT)
            return;  // compressed
        for (unsigned int i = 0; i < texture.getNumImages(); ++i) {
            osg::Image* image = texture.getImage(i);
            // A stream replaces its pixels as it plays, so converting them once would not last.
            if (!image || dynamic_cast<osg::ImageStream*>(image))
                continue;
            const GLint internalFormat = own ? texture.getInternalFormat() : image->getInternalTextureFormat();
            const GLenum base = BaseFormat(internalFormat);
            if (base == 0 || (internalFormat == GLint(base) && image->getPixelFormat() == base))
                continue;
            // The pixels already fit, as with GL_RGB pixels labelled rgb8: only the name changes,
            // whatever their data type.
            if (image->getPixelFormat() == base)
                image->setInternalTextureFormat(base);
            else if (!MatchImageFormat(*image, internalFormat))
                continue;
            if (own)
                texture.setInternalFormat(base);
            ++changed;
        }
    }

    unsigned int changed;
};

}  // namespace

bool MatchImageFormat(osg::Image& image, GLint internalFormat)
{
    const GLenum base = BaseFormat(internalFormat), format = image.getPixelFormat();
    const unsigned int inBytes = BytesPerPixel(format), outBytes = BytesPerPixel(base);
    // Refused before anything is written, so the image stays as it was. Rows longer than the image
    // is wide are refused because the row step below is worked out from the width alone.
    if (base == 0 || inBytes == 0 || image.getDataType() != GL_UNSIGNED_BYTE || !image.data() ||
        (image.getRowLength() != 0 && image.getRowLength() != image.s()))
        return false;
    const unsigned int levels = std::max(1u, image.getNumMipmapLevels());
    // Levels halve down to at least 1 and are packed without gaps: 4 by 2 pixels at 2 bytes with
    // three levels take 16 + 4 + 2 = 22 bytes.
    size_t total = 0;
    for (unsigned int level = 0; level < levels; ++level)
        total += size_t(std::max(1, image.s() >> level)) * std::max(1, image.t() >> level) * std::max(1, image.r() >> level) * outBytes;
    unsigned char* converted = new unsigned char[total];
    unsigned char* out = converted;
    osg::Image::MipmapDataType offsets;
    for (unsigned int level = 0; level < levels; ++level) {
        // Offsets start at level 1, since level 0 lies at the start of the data; the 22-byte case
        // gives 16 and 20.
        if (level > 0)
            offsets.push_back(static_cast<unsigned int>(out - converted));
        const int s = std::max(1, image.s() >> level), t = std::max(1, image.t() >> level), r = std::max(1, image.r() >> level);
        // Source rows may be padded: three GL_RGB pixels are 9 bytes, but 12 at a packing of 4.
        // The output has no padding, hence the packing of 1 passed to setImage.
        const unsigned int rowBytes = osg::Image::computeRowWidthInBytes(s, format, GL_UNSIGNED_BYTE, image.getPacking());
        const unsigned char* rows = image.getMipmapData(level);
        for (int row = 0; row < t * r; ++row) {
            const unsigned char* in = rows + size_t(row) * rowBytes;
            for (int x = 0; x < s; ++x, in += inBytes) {
                unsigned char rgba[4];
                ToRgba(format, in, rgba);
                out = FromRgba(base, rgba, out);
            }
        }
    }
    // The image takes ownership of the new array and lets go of the old pixels, so reading must be
    // finished by now. setImage also clears the mipmap offsets, so they are set after it.
    image.setImage(image.s(), image.t(), image.r(), base, base, GL_UNSIGNED_BYTE, converted, osg::Image::USE_NEW_DELETE, 1);
    image.setMipmapLevels(offsets);
    return true;
}

unsigned int MatchTextureFormats(osg::Node& node)
{
    Textures visitor;
    node.accept(visitor);
    return visitor.changed;
}
