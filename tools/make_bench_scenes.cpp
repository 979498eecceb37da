// Writes the benchmark's scenes into FOLDER, heavier than the spaceship in the ways real
// models are:
//   objects.osgb    a grid of small boxes, each an object of its own under a transform of
//                   its own, each with its own copy of one of five materials
//   textures.osgb   boxes textured with a few large images (texture-N.png beside it), each
//                   image referenced by several texture copies, as exporters write them
//   mesh.osgb       one torus of a million triangles
// --small writes the same scenes small enough for tests; --objects SIDE writes objects.osgb
// alone, of SIDE x SIDE boxes (how a frame's cost grows with the number of objects).
//
//   make_bench_scenes [--small | --objects SIDE] FOLDER
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Image>
#include <osg/Material>
#include <osg/MatrixTransform>
#include <osg/Texture2D>
#include <osgDB/Options>
#include <osgDB/WriteFile>

namespace {

struct Sizes {
    int objectsSide;       // objects.osgb: a grid of side x side boxes
    int textures;          // textures.osgb: how many images,
    int textureSide;       // of side x side pixels,
    int textureCopies;     // how many texture copies refer to each image,
    int texturedSide;      // and a grid of side x side boxes sharing the copies
    int ringSegments;      // mesh.osgb: ring x tube quads, two triangles each
    int tubeSegments;
};

const Sizes fullSizes = {64, 4, 1024, 4, 16, 1000, 500};
const Sizes smallSizes = {8, 2, 64, 2, 4, 100, 50};

const osg::Vec4 materialColours[] = {
    {0.85f, 0.2f, 0.15f, 1}, {0.2f, 0.7f, 0.25f, 1}, {0.2f, 0.35f, 0.9f, 1}, {0.9f, 0.8f, 0.2f, 1}, {0.8f, 0.8f, 0.85f, 1},
};
const int materialCount = sizeof materialColours / sizeof materialColours[0];

// A unit box centred on the origin: 12 triangles with face normals and, when asked, texture
// coordinates covering each face.
osg::ref_ptr<osg::Geometry> Box(bool textured)
{
    osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
    osg::ref_ptr<osg::Vec3Array> normals = new osg::Vec3Array;
    osg::ref_ptr<osg::Vec2Array> coordinates = new osg::Vec2Array;
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-1.0f, 1.0f}) {
            osg::Vec3 n, u, v;
            n[axis] = side;
            u[(axis + 1) % 3] = side;
            v[(axis + 2) % 3] = 1;
            const osg::Vec3 centre = n * 0.5f;
            const osg::Vec3 corners[] = {centre - (u + v) * 0.5f, centre + (u - v) * 0.5f, centre + (u + v) * 0.5f,
                                         centre - (u - v) * 0.5f};
            const osg::Vec2 at[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int i : {0, 1, 2, 0, 2, 3}) {
                vertices->push_back(corners[i]);
                normals->push_back(n);
                coordinates->push_back(at[i]);
            }
        }
    }
    osg::ref_ptr<osg::Geometry> box = new osg::Geometry;
    box->setVertexArray(vertices);
    box->setNormalArray(normals, osg::Array::BIND_PER_VERTEX);
    if (textured)
        box->setTexCoordArray(0, coordinates);
    box->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLES, 0, vertices->size()));
    return box;
}

osg::ref_ptr<osg::Material> MaterialOf(const osg::Vec4& colour)
{
    osg::ref_ptr<osg::Material> material = new osg::Material;
    material->setAmbient(osg::Material::FRONT_AND_BACK, colour * 0.4f);
    material->setDiffuse(osg::Material::FRONT_AND_BACK, colour);
    return material;
}

// A box of its own at a grid place, under a transform of its own: the scene-graph shape of
// an exported scene of many parts.
osg::ref_ptr<osg::MatrixTransform> PlacedBox(int row, int column, int side, osg::ref_ptr<osg::Geometry> box)
{
    const float spacing = 1.5f, middle = (side - 1) * 0.5f;
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->addDrawable(box);
    osg::ref_ptr<osg::MatrixTransform> place = new osg::MatrixTransform;
    place->setMatrix(osg::Matrix::rotate(0.3 * (row + column), osg::Z_AXIS) *
                     osg::Matrix::translate((column - middle) * spacing, 0, (row - middle) * spacing));
    place->addChild(geode);
    return place;
}

osg::ref_ptr<osg::Node> Objects(const Sizes& sizes)
{
    osg::ref_ptr<osg::Group> scene = new osg::Group;
    for (int row = 0; row < sizes.objectsSide; ++row)
        for (int column = 0; column < sizes.objectsSide; ++column) {
            osg::ref_ptr<osg::Geometry> box = Box(false);
            const int material = (row * 7 + column * 3) % materialCount;
            box->getOrCreateStateSet()->setAttributeAndModes(MaterialOf(materialColours[material]));
            scene->addChild(PlacedBox(row, column, sizes.objectsSide, box));
        }
    return scene;
}

// Rings around the centre over a checker, in a colour of each image's own.
osg::ref_ptr<osg::Image> Picture(int index, int side)
{
    osg::ref_ptr<osg::Image> image = new osg::Image;
    image->allocateImage(side, side, 1, GL_RGB, GL_UNSIGNED_BYTE);
    const osg::Vec4 tint = materialColours[index % materialCount];
    for (int y = 0; y < side; ++y) {
        unsigned char* pixel = image->data(0, y);
        for (int x = 0; x < side; ++x, pixel += 3) {
            const float dx = x - side * 0.5f, dy = y - side * 0.5f;
            const float ring = 0.5f + 0.5f * std::cos(std::sqrt(dx * dx + dy * dy) * 40.0f / side);
            const float checker = ((x * 8 / side) + (y * 8 / side)) % 2 ? 1.0f : 0.6f;
            for (int c = 0; c < 3; ++c)
                pixel[c] = static_cast<unsigned char>(255.0f * tint[c] * checker * (0.4f + 0.6f * ring));
        }
    }
    return image;
}

std::string TextureFile(int index)
{
    return "texture-" + std::to_string(index) + ".png";
}

// The images are written once each; every texture copy refers to its image by file name,
// so that a reader loads the image once for every copy.
bool WriteTextures(const Sizes& sizes, const std::string& folder)
{
    for (int t = 0; t < sizes.textures; ++t) {
        const std::string path = folder + "/" + TextureFile(t);
        if (!osgDB::writeImageFile(*Picture(t, sizes.textureSide), path)) {
            fprintf(stderr, "could not write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

osg::ref_ptr<osg::Node> Textured(const Sizes& sizes)
{
    const int copies = sizes.textures * sizes.textureCopies;
    std::vector<osg::ref_ptr<osg::StateSet>> copy(copies);
    for (int c = 0; c < copies; ++c) {
        osg::ref_ptr<osg::Image> reference = new osg::Image;
        reference->setFileName(TextureFile(c % sizes.textures));
        reference->setWriteHint(osg::Image::EXTERNAL_FILE);
        copy[c] = new osg::StateSet;
        copy[c]->setTextureAttributeAndModes(0, new osg::Texture2D(reference));
        copy[c]->setAttributeAndModes(MaterialOf(osg::Vec4(1, 1, 1, 1)));
    }
    osg::ref_ptr<osg::Group> scene = new osg::Group;
    for (int row = 0; row < sizes.texturedSide; ++row)
        for (int column = 0; column < sizes.texturedSide; ++column) {
            osg::ref_ptr<osg::Geometry> box = Box(true);
            box->setStateSet(copy[(row * sizes.texturedSide + column) % copies]);
            scene->addChild(PlacedBox(row, column, sizes.texturedSide, box));
        }
    return scene;
}

// A torus around the y axis, facing the home view: ring segments around the axis and tube
// segments around the tube, counter-clockwise seen from outside.
osg::ref_ptr<osg::Node> Mesh(const Sizes& sizes)
{
    const int ring = sizes.ringSegments, tube = sizes.tubeSegments;
    const float major = 3.0f, minor = 1.0f;
    osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
    osg::ref_ptr<osg::Vec3Array> normals = new osg::Vec3Array;
    vertices->reserve(ring * tube);
    normals->reserve(ring * tube);
    for (int i = 0; i < ring; ++i) {
        const float u = 2.0f * float(M_PI) * i / ring;
        for (int j = 0; j < tube; ++j) {
            const float v = 2.0f * float(M_PI) * j / tube;
            const osg::Vec3 normal(std::cos(v) * std::cos(u), std::sin(v), std::cos(v) * std::sin(u));
            vertices->push_back(osg::Vec3(major * std::cos(u), 0, major * std::sin(u)) + normal * minor);
            normals->push_back(normal);
        }
    }
    osg::ref_ptr<osg::DrawElementsUInt> triangles = new osg::DrawElementsUInt(GL_TRIANGLES);
    triangles->reserve(6 * ring * tube);
    auto at = [&](int i, int j) { return static_cast<unsigned>((i % ring) * tube + j % tube); };
    for (int i = 0; i < ring; ++i)
        for (int j = 0; j < tube; ++j)
            for (unsigned corner : {at(i, j), at(i + 1, j + 1), at(i + 1, j), at(i, j), at(i, j + 1), at(i + 1, j + 1)})
                triangles->push_back(corner);
    osg::ref_ptr<osg::Geometry> torus = new osg::Geometry;
    torus->setVertexArray(vertices);
    torus->setNormalArray(normals, osg::Array::BIND_PER_VERTEX);
    torus->addPrimitiveSet(triangles);
    torus->getOrCreateStateSet()->setAttributeAndModes(MaterialOf(materialColours[3]));
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->addDrawable(torus);
    return geode;
}

bool Write(const osg::ref_ptr<osg::Node>& scene, const std::string& path)
{
    osg::ref_ptr<osgDB::Options> options = new osgDB::Options("WriteImageHint=UseExternal");
    if (osgDB::writeNodeFile(*scene, path, options.get()))
        return true;
    fprintf(stderr, "could not write %s\n", path.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool small = argc == 3 && strcmp(argv[1], "--small") == 0;
    const bool objectsAlone = argc == 4 && strcmp(argv[1], "--objects") == 0;
    Sizes sizes = small ? smallSizes : fullSizes;
    if (objectsAlone) {
        char* end = nullptr;
        const long side = strtol(argv[2], &end, 10);
        sizes.objectsSide = *end == '\0' && side > 0 && side <= 1000 ? static_cast<int>(side) : 0;
    }
    if (argc != 2 + small + 2 * objectsAlone || argv[argc - 1][0] == '-' || sizes.objectsSide == 0) {
        fprintf(stderr, "usage: %s [--small | --objects SIDE] FOLDER   (SIDE 1 to 1000)\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[argc - 1];
    if (objectsAlone)
        return Write(Objects(sizes), folder + "/objects.osgb") ? 0 : 1;
    const bool written = Write(Objects(sizes), folder + "/objects.osgb") && WriteTextures(sizes, folder) &&
                         Write(Textured(sizes), folder + "/textures.osgb") && Write(Mesh(sizes), folder + "/mesh.osgb");
    return written ? 0 : 1;
}
