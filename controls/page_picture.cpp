#include "controls/page_picture.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <osg/BlendFunc>
#include <osg/GL>
#include <osg/Geometry>
#include <osg/PolygonMode>
#include <osg/TexEnv>
#include <osg/Texture2D>

// The page the image holds, and the rows drawn again since the GL last had them: only those go
// to the GL, a band of rows across the whole image (OpenGL ES 1 takes no row length).
class PageUpload : public osg::Texture2D::SubloadCallback {
public:
    PageUpload(const Page& page, int originX, int originY)
        : drawn(page), originX(originX), originY(originY), rowBegin(0), rowEnd(0)
    {
    }

    void load(const osg::Texture2D& texture, osg::State&) const
    {
        const osg::Image& image = *texture.getImage();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.s(), image.t(), 0, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
        rowBegin = rowEnd = 0;
    }

    // The image never changes its size, so the texture made at load stays. The scene graph's
    // own check matched it against mipmap levels a load leaves unset, found none, and made
    // the texture and sent the whole image again every frame.
    bool textureObjectValid(const osg::Texture2D& texture, osg::State& state) const
    {
        return texture.getTextureObject(state.getContextID()) != NULL;
    }

    void subload(const osg::Texture2D& texture, osg::State&) const
    {
        if (rowBegin >= rowEnd)
            return;
        const osg::Image& image = *texture.getImage();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, rowBegin, image.s(), rowEnd - rowBegin, GL_RGBA, GL_UNSIGNED_BYTE,
                        image.data(0, rowBegin));
        rowBegin = rowEnd = 0;
    }

    void Changed(int begin, int end) const
    {
        if (begin >= end)
            return;
        rowBegin = rowBegin < rowEnd ? std::min(rowBegin, begin) : begin;
        rowEnd = std::max(rowEnd, end);
    }

    Page drawn;
    const int originX, originY;

private:
    mutable int rowBegin, rowEnd;
};

static bool SameLine(const PageLine& a, const PageLine& b)
{
    return a.x == b.x && a.baseline == b.baseline && a.text == b.text;
}

static bool SameLook(const Page& a, const Page& b)
{
    return a.left == b.left && a.bottom == b.bottom && a.right == b.right && a.top == b.top &&
           a.characterSize == b.characterSize && a.textColour == b.textColour && a.panelColour == b.panelColour;
}

// VALUE within [LOWEST, HIGHEST], LOWEST no greater than HIGHEST.
static int Clamp(int value, int lowest, int highest)
{
    return value < lowest ? lowest : highest < value ? highest : value;
}

osg::ref_ptr<osg::Geode> MakePagePicture(const Page& page, int width, int height)
{
    const int left = Clamp(page.left, 0, std::max(width, 0)), bottom = Clamp(page.bottom, 0, std::max(height, 0));
    const int right = std::max(width, left), top = Clamp(page.top, bottom, std::max(height, bottom));
    osg::ref_ptr<osg::Image> image = MakePageImage(right - left, top - bottom);
    image->setDataVariance(osg::Object::DYNAMIC);
    DrawPage(page, *image, left, bottom);

    osg::ref_ptr<osg::Vec3Array> corners = new osg::Vec3Array;
    corners->push_back(osg::Vec3(left, bottom, 0));
    corners->push_back(osg::Vec3(right, bottom, 0));
    corners->push_back(osg::Vec3(left, top, 0));
    corners->push_back(osg::Vec3(right, top, 0));
    // The used part of the image, whose sides are powers of two.
    const float s = float(right - left) / image->s(), t = float(top - bottom) / image->t();
    osg::ref_ptr<osg::Vec2Array> texels = new osg::Vec2Array;
    texels->push_back(osg::Vec2(0, 0));
    texels->push_back(osg::Vec2(s, 0));
    texels->push_back(osg::Vec2(0, t));
    texels->push_back(osg::Vec2(s, t));
    osg::ref_ptr<osg::Vec4Array> white = new osg::Vec4Array;
    white->push_back(osg::Vec4(1, 1, 1, 1));
    osg::ref_ptr<osg::Geometry> quad = new osg::Geometry;
    quad->setVertexArray(corners);
    quad->setTexCoordArray(0, texels);
    quad->setColorArray(white, osg::Array::BIND_OVERALL);
    quad->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLE_STRIP, 0, 4));

    osg::ref_ptr<osg::Texture2D> texture = new osg::Texture2D(image);
    texture->setFilter(osg::Texture::MIN_FILTER, osg::Texture::NEAREST);
    texture->setFilter(osg::Texture::MAG_FILTER, osg::Texture::NEAREST);
    texture->setWrap(osg::Texture::WRAP_S, osg::Texture::CLAMP_TO_EDGE);
    texture->setWrap(osg::Texture::WRAP_T, osg::Texture::CLAMP_TO_EDGE);
    texture->setResizeNonPowerOfTwoHint(false);
    texture->setUnRefImageDataAfterApply(false);
    texture->setDataVariance(osg::Object::DYNAMIC);
    texture->setTextureSize(image->s(), image->t());
    texture->setInternalFormat(GL_RGBA);
    texture->setSubloadCallback(new PageUpload(page, left, bottom));

    osg::ref_ptr<osg::Geode> picture = new osg::Geode;
    picture->addDrawable(quad);
    osg::StateSet* state = picture->getOrCreateStateSet();
    // The scene's toggles override the window's state: the picture keeps its own.
    state->setTextureAttributeAndModes(0, texture, osg::StateAttribute::ON | osg::StateAttribute::PROTECTED);
#if !defined(OSG_GLES1_AVAILABLE)
    state->setAttributeAndModes(new osg::PolygonMode(osg::PolygonMode::FRONT_AND_BACK, osg::PolygonMode::FILL),
                                osg::StateAttribute::ON | osg::StateAttribute::PROTECTED);
#endif
    // The texels as they are, over the scene as premultiplied alpha: on a software renderer the
    // cheapest of the ways tried (blending by the source's alpha, linear filtering and the
    // texels modulated by the quad's colour each cost more).
    state->setTextureAttribute(0, new osg::TexEnv(osg::TexEnv::REPLACE));
    state->setAttributeAndModes(new osg::BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA));
    return picture;
}

const Page& ShownPage(const osg::Geode& picture)
{
    const osg::Texture2D* texture =
        static_cast<const osg::Texture2D*>(picture.getStateSet()->getTextureAttribute(0, osg::StateAttribute::TEXTURE));
    return static_cast<const PageUpload*>(texture->getSubloadCallback())->drawn;
}

void RedrawPagePicture(osg::Geode& picture, const Page& page)
{
    osg::Texture2D* texture =
        static_cast<osg::Texture2D*>(picture.getStateSet()->getTextureAttribute(0, osg::StateAttribute::TEXTURE));
    PageUpload& upload = *static_cast<PageUpload*>(texture->getSubloadCallback());
    osg::Image& image = *texture->getImage();
    // The rows of the lines that changed, as they were and as they are; all of them when the
    // panel or the text's look changed.
    std::vector<std::pair<int, int> > bands;
    if (!SameLook(page, upload.drawn)) {
        bands.push_back(std::make_pair(0, image.t()));
    } else {
        const Page& before = upload.drawn;
        for (size_t i = 0; i < std::max(page.lines.size(), before.lines.size()); ++i) {
            const bool had = i < before.lines.size(), has = i < page.lines.size();
            if (had && has && SameLine(before.lines[i], page.lines[i]))
                continue;
            const Page* const sides[] = {&before, &page};
            for (int j = 0; j < 2; ++j) {
                const Page* side = sides[j];
                if (i >= side->lines.size())
                    continue;
                const std::pair<int, int> rows = LineRows(side->lines[i], side->characterSize);
                if (rows.first < rows.second)
                    bands.push_back(std::make_pair(rows.first - upload.originY, rows.second - upload.originY));
            }
        }
    }
    std::sort(bands.begin(), bands.end());
    for (size_t i = 0; i < bands.size();) {
        std::pair<int, int> band = bands[i];
        for (++i; i < bands.size() && bands[i].first <= band.second; ++i)
            band.second = std::max(band.second, bands[i].second);
        band = std::make_pair(std::max(band.first, 0), std::min(band.second, image.t()));
        if (band.first >= band.second)
            continue;
        DrawPageRows(page, image, upload.originX, upload.originY, band.first, band.second);
        upload.Changed(band.first, band.second);
    }
    upload.drawn = page;
}
