#include "controls/page_picture.h"

#include <algorithm>

#include <osg/BlendFunc>
#include <osg/GL>
#include <osg/Geometry>
#include <osg/PolygonMode>
#include <osg/TexEnv>
#include <osg/Texture2D>

osg::ref_ptr<osg::Geode> MakePagePicture(const Page& page, int width, int height)
{
    const int left = std::clamp(page.left, 0, std::max(width, 0)), bottom = std::clamp(page.bottom, 0, std::max(height, 0));
    const int right = std::max(width, left), top = std::clamp(page.top, bottom, std::max(height, bottom));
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

void RedrawPagePicture(osg::Geode& picture, const Page& page)
{
    const osg::Geometry* quad = picture.getDrawable(0)->asGeometry();
    const osg::Vec3& origin = (*static_cast<const osg::Vec3Array*>(quad->getVertexArray()))[0];
    osg::Texture2D* texture =
        static_cast<osg::Texture2D*>(picture.getStateSet()->getTextureAttribute(0, osg::StateAttribute::TEXTURE));
    osg::Image* image = texture->getImage();
    DrawPage(page, *image, static_cast<int>(origin.x()), static_cast<int>(origin.y()));
    image->dirty();
}
