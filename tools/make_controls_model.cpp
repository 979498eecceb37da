// Writes the model the controls' tests look at, into FOLDER: controls.osg and the texture
// it uses, controls-checker.bmp. Seen from the home view (from -Y, Z up):
//   - a red cube in front of the centre and a blue one behind it, so that an orbit moves
//     them apart in a known direction;
//   - on the left, a textured square facing the camera;
//   - on the right, a green square facing away, seen only while back faces are drawn.
//
//   make_controls_model FOLDER
#include <cstdio>
#include <string>

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Image>
#include <osg/Texture2D>
#include <osgDB/WriteFile>

namespace {

// Four corners counter-clockwise as seen from the front.
osg::ref_ptr<osg::Geometry> Square(const osg::Vec3& a, const osg::Vec3& b, const osg::Vec3& c, const osg::Vec3& d,
                                   const osg::Vec4& colour, bool textured)
{
    osg::ref_ptr<osg::Geometry> square = new osg::Geometry;
    osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
    for (const osg::Vec3& corner : {a, b, c, a, c, d})
        vertices->push_back(corner);
    osg::Vec3 normal = (b - a) ^ (c - a);
    normal.normalize();
    osg::ref_ptr<osg::Vec3Array> normals = new osg::Vec3Array;
    normals->push_back(normal);
    osg::ref_ptr<osg::Vec4Array> colours = new osg::Vec4Array;
    colours->push_back(colour);
    square->setVertexArray(vertices);
    square->setNormalArray(normals, osg::Array::BIND_OVERALL);
    square->setColorArray(colours, osg::Array::BIND_OVERALL);
    if (textured) {
        osg::ref_ptr<osg::Vec2Array> coordinates = new osg::Vec2Array;
        for (const osg::Vec2& at : {osg::Vec2(0, 0), osg::Vec2(1, 0), osg::Vec2(1, 1), osg::Vec2(0, 0), osg::Vec2(1, 1), osg::Vec2(0, 1)})
            coordinates->push_back(at);
        square->setTexCoordArray(0, coordinates);
    }
    square->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLES, 0, 6));
    return square;
}

void Cube(osg::Geode& geode, const osg::Vec3& centre, float half, const osg::Vec4& colour)
{
    const osg::Vec3 x(half, 0, 0), y(0, half, 0), z(0, 0, half);
    const osg::Vec3 axes[3][3] = {{x, y, z}, {y, z, x}, {z, x, y}};
    for (const auto& axis : axes)
        for (float side : {1.0f, -1.0f}) {
            const osg::Vec3 n = axis[0] * side, u = axis[1], v = axis[2] * side;
            geode.addDrawable(Square(centre + n - u - v, centre + n + u - v, centre + n + u + v,
                                     centre + n - u + v, colour, false));
        }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: make_controls_model FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];

    osg::ref_ptr<osg::Image> checker = new osg::Image;
    checker->allocateImage(8, 8, 1, GL_RGB, GL_UNSIGNED_BYTE);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            unsigned char* texel = checker->data(x, y);
            const bool light = (x + y) % 2 == 0;
            texel[0] = light ? 255 : 20;
            texel[1] = light ? 200 : 20;
            texel[2] = light ? 0 : 20;
        }
    checker->setFileName("controls-checker.bmp");
    if (!osgDB::writeImageFile(*checker, folder + "/controls-checker.bmp"))
        return 1;

    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    Cube(*geode, osg::Vec3(0, -1.2f, 0), 0.4f, osg::Vec4(1, 0, 0, 1));
    Cube(*geode, osg::Vec3(0, 1.2f, 0), 0.4f, osg::Vec4(0, 0, 1, 1));

    osg::ref_ptr<osg::Geode> picture = new osg::Geode;
    picture->addDrawable(Square({-3, 0, -1}, {-1.5f, 0, -1}, {-1.5f, 0, 1}, {-3, 0, 1}, {1, 1, 1, 1}, true));
    osg::ref_ptr<osg::Texture2D> texture = new osg::Texture2D(checker);
    texture->setFilter(osg::Texture::MIN_FILTER, osg::Texture::NEAREST);
    texture->setFilter(osg::Texture::MAG_FILTER, osg::Texture::NEAREST);
    picture->getOrCreateStateSet()->setTextureAttributeAndModes(0, texture);

    // Facing +Y, away from the home view.
    geode->addDrawable(Square({3, 0, -1}, {1.5f, 0, -1}, {1.5f, 0, 1}, {3, 0, 1}, {0, 1, 0, 1}, false));

    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->addChild(geode);
    root->addChild(picture);
    return osgDB::writeNodeFile(*root, folder + "/controls.osg") ? 0 : 1;
}
