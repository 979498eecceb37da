// Writes a small model in each format the scene graph's readers take, and a texture in each
// image format they take, into FOLDER: the corpus the OpenGL ES 1 builds and the bundle are
// compared on with the desktop build. The scene graph's own writers write what they can
// (3ds, ac, dxf, obj, stl, osg, osgt, osgb, ive; png, jpeg, bmp, tga, rgb, dds); the rest
// is written here (dae, lwo, lws, md2, ply, x, bsp; gif): Debian's dae plugin writes
// nothing with the collada-dom it is built with, and says it did.
//
// Every model is seen whole from the home view (from -Y, Z up):
//   - box.*: a cube turned to show three of its faces, each face of its own colour (a material
//     of its own, or vertex colours where the format has no materials);
//   - primitives.{osg,osgt,osgb,ive}: the primitive sets OpenGL ES 1 lacks, each beside the
//     others: quads indexed and not, a quad strip, polygons indexed and not, one drawn flat
//     shaded, with vertex colours, normals and a texture (checker.png);
//   - short-normals.obj: the cube, grey, its normals half a unit long;
//   - image-EXT.osg: a square textured with checker.EXT, for each image format;
//   - map.bsp: a level of one textured, lightmapped wall; its texture's name is the folder's
//     full path, as the reader looks textures up by name alone.
//
//   make_model_corpus FOLDER
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Image>
#include <osg/Material>
#include <osg/ShadeModel>
#include <osg/Texture2D>
#include <osgDB/WriteFile>

namespace {

std::string folder;

std::string At(const std::string& name) { return folder + "/" + name; }

// The cube's turn: 30 degrees about Z, then 20 about X, so that its front, its right side
// and its top face the home view.
osg::Vec3 Turned(const osg::Vec3& v)
{
    static const osg::Matrix turn = osg::Matrix::rotate(osg::DegreesToRadians(30.0), osg::Vec3(0, 0, 1)) *
                                    osg::Matrix::rotate(osg::DegreesToRadians(20.0), osg::Vec3(1, 0, 0));
    return v * turn;
}

// The cube's corners and its faces, each counter-clockwise seen from outside, and their colours.
const std::array<osg::Vec3, 8> corners = {{{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                           {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}}};
const std::array<std::array<int, 4>, 6> faces = {{{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6},
                                                  {3, 0, 4, 7}, {4, 5, 6, 7}, {3, 2, 1, 0}}};
const std::array<osg::Vec4, 6> faceColours = {{{0.9f, 0.2f, 0.2f, 1}, {0.2f, 0.8f, 0.2f, 1}, {0.2f, 0.3f, 0.9f, 1},
                                               {0.9f, 0.8f, 0.2f, 1}, {0.8f, 0.3f, 0.8f, 1}, {0.2f, 0.8f, 0.8f, 1}}};

osg::Vec3 FaceNormal(int face)
{
    const auto& f = faces[face];
    osg::Vec3 n = (corners[f[1]] - corners[f[0]]) ^ (corners[f[2]] - corners[f[0]]);
    n.normalize();
    return n;
}

// Ambient as diffuse: the ac reader's materials follow the vertex colours for their diffuse
// colour alone, which OpenGL ES 1 cannot do (it follows them for both, docs/gles1.md); a
// material whose two agree looks the same either way.
osg::ref_ptr<osg::Material> Coloured(const osg::Vec4& colour)
{
    osg::ref_ptr<osg::Material> material = new osg::Material;
    material->setDiffuse(osg::Material::FRONT_AND_BACK, colour);
    material->setAmbient(osg::Material::FRONT_AND_BACK, colour);
    return material;
}

// The box as the writers take it: a geometry per face with its material, as quads; its
// colour also as the face's colour (the dxf writer's layer colour).
osg::ref_ptr<osg::Node> Box()
{
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    for (int face = 0; face < 6; ++face) {
        osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
        osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
        osg::ref_ptr<osg::Vec3Array> normals = new osg::Vec3Array;
        for (int corner : faces[face]) {
            vertices->push_back(Turned(corners[corner]));
            normals->push_back(Turned(FaceNormal(face)));
        }
        geometry->setVertexArray(vertices);
        geometry->setNormalArray(normals, osg::Array::BIND_PER_VERTEX);
        osg::ref_ptr<osg::Vec4Array> colour = new osg::Vec4Array(1, &faceColours[face]);
        geometry->setColorArray(colour, osg::Array::BIND_OVERALL);
        geometry->addPrimitiveSet(new osg::DrawArrays(GL_QUADS, 0, 4));
        geometry->getOrCreateStateSet()->setAttribute(Coloured(faceColours[face]));
        geode->addDrawable(geometry);
    }
    return geode;
}

// A 64x64 checker of four colours, the texture of every textured model.
osg::ref_ptr<osg::Image> Checker()
{
    osg::ref_ptr<osg::Image> image = new osg::Image;
    image->allocateImage(64, 64, 1, GL_RGB, GL_UNSIGNED_BYTE);
    const unsigned char colours[4][3] = {{230, 60, 40}, {250, 240, 220}, {40, 90, 200}, {30, 160, 60}};
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const unsigned char* c = colours[((x / 16) + (y / 16)) % 2 + ((y / 32) % 2) * 2];
            std::memcpy(image->data(x, y), c, 3);
        }
    return image;
}

osg::ref_ptr<osg::Texture2D> TextureOf(const std::string& file)
{
    osg::ref_ptr<osg::Image> image = Checker();
    image->setFileName(file);
    osg::ref_ptr<osg::Texture2D> texture = new osg::Texture2D(image);
    texture->setFilter(osg::Texture::MIN_FILTER, osg::Texture::LINEAR);
    texture->setFilter(osg::Texture::MAG_FILTER, osg::Texture::NEAREST);
    return texture;
}

// A strip of primitive sets, left to right at X = left.., each with colours, normals and
// texture coordinates per vertex.
struct Piece {
    osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
    osg::ref_ptr<osg::Vec3Array> normals = new osg::Vec3Array;
    osg::ref_ptr<osg::Vec4Array> colours = new osg::Vec4Array;
    osg::ref_ptr<osg::Vec2Array> coordinates = new osg::Vec2Array;
    void Add(const osg::Vec3& at, const osg::Vec3& normal, const osg::Vec4& colour, const osg::Vec2& coordinate)
    {
        vertices->push_back(at);
        osg::Vec3 n = normal;
        n.normalize();
        normals->push_back(n);
        colours->push_back(colour);
        coordinates->push_back(coordinate);
    }
    osg::ref_ptr<osg::Geometry> Geometry(osg::PrimitiveSet* primitives) const
    {
        osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
        geometry->setVertexArray(vertices);
        geometry->setNormalArray(normals, osg::Array::BIND_PER_VERTEX);
        geometry->setColorArray(colours, osg::Array::BIND_PER_VERTEX);
        geometry->setTexCoordArray(0, coordinates);
        geometry->addPrimitiveSet(primitives);
        return geometry;
    }
};

osg::Vec4 Hue(int i)
{
    const float t = static_cast<float>(i);
    return osg::Vec4(0.55f + 0.45f * std::sin(t * 1.3f), 0.55f + 0.45f * std::sin(t * 1.3f + 2.1f),
                     0.55f + 0.45f * std::sin(t * 1.3f + 4.2f), 1);
}

// Each piece faces the home view (-Y), bent a little so that lighting tells its vertices apart.
osg::ref_ptr<osg::Node> Primitives()
{
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    const float top = 1.2f, bottom = -1.2f;
    // Quads, indexed: a row of two, sharing an edge.
    {
        Piece piece;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 2; ++j)
                piece.Add(osg::Vec3(-4.0f + i * 0.6f, 0.2f * (i % 2), j ? top : bottom), osg::Vec3(0.3f * (1 - i), -1, 0),
                          Hue(i * 2 + j), osg::Vec2(i * 0.5f, j));
        osg::ref_ptr<osg::DrawElementsUShort> quads = new osg::DrawElementsUShort(GL_QUADS);
        for (int index : {0, 2, 3, 1, 2, 4, 5, 3})
            quads->push_back(index);
        geode->addDrawable(piece.Geometry(quads));
    }
    // Quads, not indexed.
    {
        Piece piece;
        const float x0 = -2.6f, x1 = -1.8f;
        piece.Add(osg::Vec3(x0, 0, bottom), osg::Vec3(-0.4f, -1, 0), Hue(7), osg::Vec2(0, 0));
        piece.Add(osg::Vec3(x1, 0, bottom), osg::Vec3(0.4f, -1, 0), Hue(8), osg::Vec2(1, 0));
        piece.Add(osg::Vec3(x1, 0, top), osg::Vec3(0.4f, -1, 0.4f), Hue(9), osg::Vec2(1, 1));
        piece.Add(osg::Vec3(x0, 0, top), osg::Vec3(-0.4f, -1, 0.4f), Hue(10), osg::Vec2(0, 1));
        geode->addDrawable(piece.Geometry(new osg::DrawArrays(GL_QUADS, 0, 4)));
    }
    // A quad strip, drawn flat: each quad takes the colour of its last vertex.
    {
        Piece piece;
        for (int i = 0; i < 4; ++i) {
            const float x = -1.4f + i * 0.5f, y = 0.25f * (i % 2);
            piece.Add(osg::Vec3(x, y, bottom), osg::Vec3(0.2f * (i - 1.5f), -1, -0.2f), Hue(11 + i * 2), osg::Vec2(i / 3.0f, 0));
            piece.Add(osg::Vec3(x, y, top), osg::Vec3(0.2f * (i - 1.5f), -1, 0.2f), Hue(12 + i * 2), osg::Vec2(i / 3.0f, 1));
        }
        osg::ref_ptr<osg::Geometry> strip = piece.Geometry(new osg::DrawArrays(GL_QUAD_STRIP, 0, 8));
        strip->getOrCreateStateSet()->setAttribute(new osg::ShadeModel(osg::ShadeModel::FLAT));
        geode->addDrawable(strip);
    }
    // Polygons: a hexagon indexed (drawn flat: in the colour of its first vertex), and a
    // pentagon not.
    {
        Piece piece;
        for (int i = 0; i < 6; ++i) {
            const float a = osg::DegreesToRadians(60.0f * i);
            piece.Add(osg::Vec3(0.9f + 0.6f * std::cos(a), 0, 0.6f + 0.6f * std::sin(a)), osg::Vec3(std::cos(a) * 0.3f, -1, std::sin(a) * 0.3f),
                      Hue(20 + i), osg::Vec2(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)));
        }
        osg::ref_ptr<osg::DrawElementsUByte> hexagon = new osg::DrawElementsUByte(GL_POLYGON);
        for (int index : {5, 0, 1, 2, 3, 4})
            hexagon->push_back(index);
        osg::ref_ptr<osg::Geometry> flat = piece.Geometry(hexagon);
        flat->getOrCreateStateSet()->setAttribute(new osg::ShadeModel(osg::ShadeModel::FLAT));
        geode->addDrawable(flat);
    }
    {
        Piece piece;
        for (int i = 0; i < 5; ++i) {
            const float a = osg::DegreesToRadians(72.0f * i + 90.0f);
            piece.Add(osg::Vec3(0.9f + 0.6f * std::cos(a), 0, -0.7f + 0.6f * std::sin(a)), osg::Vec3(std::cos(a) * 0.3f, -1, std::sin(a) * 0.3f),
                      Hue(30 + i), osg::Vec2(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)));
        }
        osg::ref_ptr<osg::DrawArrayLengths> pentagon = new osg::DrawArrayLengths(GL_POLYGON, 0);
        pentagon->push_back(5);
        geode->addDrawable(piece.Geometry(pentagon));
    }
    // A quad strip indexed, textured.
    {
        Piece piece;
        for (int i = 0; i < 3; ++i) {
            piece.Add(osg::Vec3(2.0f + i * 0.7f, -0.2f * (i % 2), bottom), osg::Vec3(0, -1, -0.3f), Hue(40 + i), osg::Vec2(i * 0.5f, 0));
            piece.Add(osg::Vec3(2.0f + i * 0.7f, -0.2f * (i % 2), top), osg::Vec3(0, -1, 0.3f), Hue(43 + i), osg::Vec2(i * 0.5f, 1));
        }
        osg::ref_ptr<osg::DrawElementsUShort> strip = new osg::DrawElementsUShort(GL_QUAD_STRIP);
        for (int index = 0; index < 6; ++index)
            strip->push_back(index);
        osg::ref_ptr<osg::Geometry> textured = piece.Geometry(strip);
        textured->getOrCreateStateSet()->setTextureAttributeAndModes(0, TextureOf("checker.png"));
        geode->addDrawable(textured);
    }
    return geode;
}

// A square, the image's texture on it.
osg::ref_ptr<osg::Node> ImageSquare(const std::string& image)
{
    osg::ref_ptr<osg::Geometry> square =
        osg::createTexturedQuadGeometry(osg::Vec3(-1, 0, -1), osg::Vec3(2, 0, 0), osg::Vec3(0, 0, 2));
    square->getOrCreateStateSet()->setTextureAttributeAndModes(0, TextureOf(image));
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->addDrawable(square);
    return geode;
}

// --- formats written here ---------------------------------------------------------------

struct Bytes {
    std::string data;
    void U8(unsigned v) { data.push_back(static_cast<char>(v)); }
    void LE16(unsigned v) { U8(v & 0xFF); U8(v >> 8 & 0xFF); }
    void LE32(uint32_t v) { LE16(v & 0xFFFF); LE16(v >> 16); }
    void LEFloat(float f) { uint32_t v; std::memcpy(&v, &f, 4); LE32(v); }
    void BE16(unsigned v) { U8(v >> 8 & 0xFF); U8(v & 0xFF); }
    void BE32(uint32_t v) { BE16(v >> 16); BE16(v & 0xFFFF); }
    void BEFloat(float f) { uint32_t v; std::memcpy(&v, &f, 4); BE32(v); }
    void Text(const std::string& s) { data += s; }
    void Fixed(const std::string& s, size_t size) { std::string t = s; t.resize(size, '\0'); data += t; }
};

bool Save(const std::string& name, const std::string& data)
{
    std::ofstream out(At(name), std::ios::binary);
    out << data;
    return static_cast<bool>(out);
}

// LightWave object: one layer, the cube's points and faces, a surface per face colour.
// LightWave is left-handed with Y up: the reader turns (x, y, z) into (x, -z, y)... and
// faces wind clockwise seen from the front.
std::string Lwo()
{
    auto chunk = [](const std::string& id, const std::string& body) {
        Bytes c;
        c.Text(id);
        c.BE32(static_cast<uint32_t>(body.size()));
        c.Text(body);
        if (body.size() % 2)
            c.U8(0);
        return c.data;
    };
    auto name = [](const std::string& s) {  // a name, 0-terminated to an even length
        std::string t = s + '\0';
        if (t.size() % 2)
            t += '\0';
        return t;
    };
    Bytes tags;
    for (int face = 0; face < 6; ++face)
        tags.Text(name("face" + std::to_string(face)));
    Bytes layer;
    layer.BE16(0);
    layer.BE16(0);
    for (int i = 0; i < 3; ++i)
        layer.BEFloat(0);
    layer.Text(name("box"));
    Bytes points;
    for (const osg::Vec3& corner : corners) {
        const osg::Vec3 p = Turned(corner);  // into LightWave's axes: (x, z, y)
        points.BEFloat(p.x());
        points.BEFloat(p.z());
        points.BEFloat(p.y());
    }
    Bytes polygons;
    polygons.Text("FACE");
    for (const auto& face : faces) {
        polygons.BE16(4);
        for (int i = 3; i >= 0; --i)  // clockwise
            polygons.BE16(face[i]);
    }
    Bytes surfaceTags;
    surfaceTags.Text("SURF");
    for (int face = 0; face < 6; ++face) {
        surfaceTags.BE16(face);
        surfaceTags.BE16(face);
    }
    std::string body = "LWO2" + chunk("TAGS", tags.data) + chunk("LAYR", layer.data) + chunk("PNTS", points.data) +
                       chunk("POLS", polygons.data) + chunk("PTAG", surfaceTags.data);
    for (int face = 0; face < 6; ++face) {
        Bytes surface;
        surface.Text(name("face" + std::to_string(face)));
        surface.Text(name(""));
        Bytes colour;
        for (int i = 0; i < 3; ++i)
            colour.BEFloat(faceColours[face][i]);
        colour.BE16(0);
        surface.Text("COLR");
        surface.BE16(static_cast<unsigned>(colour.data.size()));
        surface.Text(colour.data);
        Bytes diffuse;
        diffuse.BEFloat(1.0f);
        diffuse.BE16(0);
        surface.Text("DIFF");
        surface.BE16(static_cast<unsigned>(diffuse.data.size()));
        surface.Text(diffuse.data);
        body += chunk("SURF", surface.data);
    }
    Bytes form;
    form.Text("FORM");
    form.BE32(static_cast<uint32_t>(body.size()));
    form.Text(body);
    return form.data;
}

// LightWave scene: the object above, by its full path (the reader looks it up by name alone).
std::string Lws()
{
    return "LWSC\n3\n\nFirstFrame 1\nLastFrame 1\n\nLoadObjectLayer 1 " + At("box.lwo") + "\n";
}

// Quake 2 model: one frame of the cube, a vertex per face corner, its skin checker.png by
// its full path (the reader looks the skin up by name alone).
// The reader turns the file's (x, y, z) into (x, -z, y) and takes every normal from a table
// of its own: for all, the one that faces the home view, (0, -1, 0), so that the model is
// lit evenly.
std::string Md2()
{
    if (At("checker.png").size() >= 64)
        return std::string();
    std::vector<osg::Vec3> points;
    std::vector<osg::Vec2> coordinates;
    for (const auto& face : faces)
        for (int i = 0; i < 4; ++i) {
            points.push_back(Turned(corners[face[i]]));
            coordinates.push_back(osg::Vec2(i == 1 || i == 2 ? 63 : 0, i >= 2 ? 0 : 63));
        }
    const int numVertices = static_cast<int>(points.size()), numTriangles = 12, skinSize = 64;
    const int headerSize = 17 * 4, skinsSize = 64, coordinatesSize = numVertices * 4, trianglesSize = numTriangles * 12;
    const int frameSize = 40 + numVertices * 4;
    const int offsetSkins = headerSize, offsetCoordinates = offsetSkins + skinsSize;
    const int offsetTriangles = offsetCoordinates + coordinatesSize, offsetFrames = offsetTriangles + trianglesSize;
    const int offsetEnd = offsetFrames + frameSize;
    Bytes md2;
    for (int v : {0x32504449, 8, skinSize, skinSize, frameSize, 1, numVertices, numVertices, numTriangles, 0, 1,
                  offsetSkins, offsetCoordinates, offsetTriangles, offsetFrames, offsetEnd, offsetEnd})
        md2.LE32(static_cast<uint32_t>(v));
    md2.Fixed(At("checker.png"), 64);
    for (const osg::Vec2& c : coordinates) {
        md2.LE16(static_cast<unsigned>(c.x()));
        md2.LE16(static_cast<unsigned>(c.y()));
    }
    for (int face = 0; face < 6; ++face)
        for (const std::array<int, 3>& triangle : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}}) {
            // The reader keeps the file's winding; with Y and Z exchanged it turns: write it reversed.
            for (int i = 2; i >= 0; --i)
                md2.LE16(static_cast<unsigned>(face * 4 + triangle[i]));
            for (int i = 2; i >= 0; --i)
                md2.LE16(static_cast<unsigned>(face * 4 + triangle[i]));
        }
    // The frame: each vertex as a byte per axis, scaled into -2..2.
    const float scale = 4.0f / 255.0f, translate = -2.0f;
    for (int i = 0; i < 3; ++i)
        md2.LEFloat(scale);
    for (int i = 0; i < 3; ++i)
        md2.LEFloat(translate);
    md2.Fixed("box", 16);
    for (const osg::Vec3& p : points) {
        for (float v : {p.x(), p.z(), -p.y()})
            md2.U8(static_cast<unsigned>(std::lround((v - translate) / scale)));
        md2.U8(104);
    }
    return md2.data;
}

// Stanford polygon file (text): the cube's corners with colours of their own, faces as quads.
std::string Ply()
{
    std::ostringstream ply;
    ply << "ply\nformat ascii 1.0\ncomment wizview's test corpus\nelement vertex 8\n"
           "property float x\nproperty float y\nproperty float z\n"
           "property uchar red\nproperty uchar green\nproperty uchar blue\n"
           "element face 6\nproperty list uchar int vertex_indices\nend_header\n";
    for (size_t i = 0; i < corners.size(); ++i) {
        const osg::Vec3 p = Turned(corners[i]);
        const osg::Vec4 c = Hue(static_cast<int>(i) * 3);
        ply << p.x() << ' ' << p.y() << ' ' << p.z() << ' ' << std::lround(c.r() * 255) << ' ' << std::lround(c.g() * 255)
            << ' ' << std::lround(c.b() * 255) << '\n';
    }
    for (const auto& face : faces)
        ply << "4 " << face[0] << ' ' << face[1] << ' ' << face[2] << ' ' << face[3] << '\n';
    return ply.str();
}

// Wavefront object (text): the cube with normals half a unit long, as some exporters write
// them, and a material (box.mtl's first) of one colour.
std::string ShortNormalsObj()
{
    std::ostringstream obj;
    obj << "# wizview's test corpus: normals half a unit long\nmtllib short-normals.mtl\nusemtl grey\n";
    for (const osg::Vec3& corner : corners) {
        const osg::Vec3 p = Turned(corner);
        obj << "v " << p.x() << ' ' << p.y() << ' ' << p.z() << '\n';
    }
    for (size_t face = 0; face < faces.size(); ++face) {
        const osg::Vec3 n = Turned(FaceNormal(static_cast<int>(face))) * 0.5f;
        obj << "vn " << n.x() << ' ' << n.y() << ' ' << n.z() << '\n';
    }
    for (size_t face = 0; face < faces.size(); ++face) {
        obj << 'f';
        for (int corner : faces[face])
            obj << ' ' << corner + 1 << "//" << face + 1;
        obj << '\n';
    }
    return obj.str();
}

// DirectX text file: the cube as one mesh, with its normals, a material per face and, on
// the top, the checker.
std::string X()
{
    std::ostringstream x;
    x << "xof 0302txt 0032\n\nMesh box {\n " << faces.size() * 4 << ";\n";
    // DirectX is left-handed: the reader turns Z around; faces wind clockwise.
    int n = 0;
    for (const auto& face : faces)
        for (int corner : face) {
            const osg::Vec3 p = Turned(corners[corner]);
            x << " " << p.x() << ";" << p.y() << ";" << -p.z() << ";" << (++n < 24 ? "," : ";") << "\n";
        }
    x << " " << faces.size() << ";\n";
    for (size_t face = 0; face < faces.size(); ++face)
        x << " 4;" << face * 4 + 3 << "," << face * 4 + 2 << "," << face * 4 + 1 << "," << face * 4 << ";"
          << (face + 1 < faces.size() ? "," : ";") << "\n";
    x << " MeshNormals {\n  " << faces.size() << ";\n";
    for (size_t face = 0; face < faces.size(); ++face) {
        const osg::Vec3 m = Turned(FaceNormal(static_cast<int>(face)));
        x << "  " << m.x() << ";" << m.y() << ";" << -m.z() << ";" << (face + 1 < faces.size() ? "," : ";") << "\n";
    }
    x << "  " << faces.size() << ";\n";
    for (size_t face = 0; face < faces.size(); ++face)
        x << "  4;" << face << "," << face << "," << face << "," << face << ";" << (face + 1 < faces.size() ? "," : ";") << "\n";
    x << " }\n MeshTextureCoords {\n  24;\n";
    for (int i = 0; i < 24; ++i) {
        const int corner = 3 - i % 4;
        x << "  " << (corner == 1 || corner == 2 ? 1 : 0) << ";" << (corner >= 2 ? 0 : 1) << ";" << (i < 23 ? "," : ";") << "\n";
    }
    x << " }\n MeshMaterialList {\n  " << faces.size() << ";\n  " << faces.size() << ";\n";
    for (size_t face = 0; face < faces.size(); ++face)
        x << "  " << face << (face + 1 < faces.size() ? ",\n" : ";;\n");
    for (size_t face = 0; face < faces.size(); ++face) {
        const osg::Vec4& c = faceColours[face];
        x << "  Material {\n   " << c.r() << ";" << c.g() << ";" << c.b() << ";1.0;;\n   10.0;\n   0.0;0.0;0.0;;\n   0.0;0.0;0.0;;\n";
        if (face == 4)
            x << "   TextureFilename {\n    \"checker.png\";\n   }\n";
        x << "  }\n";
    }
    x << " }\n}\n";
    return x.str();
}

// COLLADA 1.4.1: the cube as one mesh of quads (a polygon list per face, each with a
// material of its face's colour), normals per face, Z up.
std::string Dae()
{
    std::ostringstream dae;
    dae << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
           " <asset><unit meter=\"1\" name=\"meter\"/><up_axis>Z_UP</up_axis></asset>\n <library_effects>\n";
    for (size_t face = 0; face < faces.size(); ++face) {
        const osg::Vec4& c = faceColours[face];
        dae << "  <effect id=\"face" << face << "-effect\"><profile_COMMON><technique sid=\"common\"><lambert>"
            << "<diffuse><color>" << c.r() << ' ' << c.g() << ' ' << c.b() << " 1</color></diffuse>"
            << "</lambert></technique></profile_COMMON></effect>\n";
    }
    dae << " </library_effects>\n <library_materials>\n";
    for (size_t face = 0; face < faces.size(); ++face)
        dae << "  <material id=\"face" << face << "\"><instance_effect url=\"#face" << face << "-effect\"/></material>\n";
    dae << " </library_materials>\n <library_geometries>\n  <geometry id=\"box-mesh\"><mesh>\n"
           "   <source id=\"box-positions\"><float_array id=\"box-positions-array\" count=\"24\">";
    for (const osg::Vec3& corner : corners) {
        const osg::Vec3 p = Turned(corner);
        dae << ' ' << p.x() << ' ' << p.y() << ' ' << p.z();
    }
    dae << "</float_array>\n    <technique_common><accessor source=\"#box-positions-array\" count=\"8\" stride=\"3\">"
           "<param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/><param name=\"Z\" type=\"float\"/>"
           "</accessor></technique_common></source>\n"
           "   <source id=\"box-normals\"><float_array id=\"box-normals-array\" count=\"18\">";
    for (size_t face = 0; face < faces.size(); ++face) {
        const osg::Vec3 n = Turned(FaceNormal(static_cast<int>(face)));
        dae << ' ' << n.x() << ' ' << n.y() << ' ' << n.z();
    }
    dae << "</float_array>\n    <technique_common><accessor source=\"#box-normals-array\" count=\"6\" stride=\"3\">"
           "<param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/><param name=\"Z\" type=\"float\"/>"
           "</accessor></technique_common></source>\n"
           "   <vertices id=\"box-vertices\"><input semantic=\"POSITION\" source=\"#box-positions\"/></vertices>\n";
    for (size_t face = 0; face < faces.size(); ++face) {
        dae << "   <polylist material=\"face" << face << "\" count=\"1\">"
            << "<input semantic=\"VERTEX\" source=\"#box-vertices\" offset=\"0\"/>"
            << "<input semantic=\"NORMAL\" source=\"#box-normals\" offset=\"1\"/><vcount>4</vcount><p>";
        for (int corner : faces[face])
            dae << ' ' << corner << ' ' << face;
        dae << "</p></polylist>\n";
    }
    dae << "  </mesh></geometry>\n </library_geometries>\n <library_visual_scenes>\n"
           "  <visual_scene id=\"scene\"><node id=\"box\"><instance_geometry url=\"#box-mesh\"><bind_material><technique_common>\n";
    for (size_t face = 0; face < faces.size(); ++face)
        dae << "   <instance_material symbol=\"face" << face << "\" target=\"#face" << face << "\"/>\n";
    dae << "  </technique_common></bind_material></instance_geometry></node></visual_scene>\n"
           " </library_visual_scenes>\n <scene><instance_visual_scene url=\"#scene\"/></scene>\n</COLLADA>\n";
    return dae.str();
}

// Quake 3 level (IBSP version 46): one wall facing the home view, a polygon face with the
// texture FOLDER/checker (the reader adds .tga, then .jpg) and a lightmap of 128 x 128 RGB,
// shaded left to right. The tree the reader walks has one node, one leaf, one plane.
std::string Bsp()
{
    const std::string texture = At("checker");
    if (texture.size() >= 64)
        return std::string();
    struct Lump { Bytes bytes; };
    std::array<Lump, 17> lumps;
    enum { entities, textures, planes, nodes, leaves, leafFaces, leafBrushes, models, brushes, brushSides,
           vertices, meshIndices, effects, facesLump, lightmaps, lightVolumes, visibility };
    lumps[entities].bytes.Text(std::string("{\n\"classname\" \"worldspawn\"\n}\n") + '\0');
    lumps[textures].bytes.Fixed(texture, 64);
    lumps[textures].bytes.LE32(0);
    lumps[textures].bytes.LE32(0);
    for (float v : {0.0f, 1.0f, 0.0f, 0.0f})
        lumps[planes].bytes.LEFloat(v);
    for (int v : {0, -1, -1, -100, -100, -100, 100, 100, 100})
        lumps[nodes].bytes.LE32(static_cast<uint32_t>(v));
    for (int v : {0, 0, -100, -100, -100, 100, 100, 100, 0, 1, 0, 0})
        lumps[leaves].bytes.LE32(static_cast<uint32_t>(v));
    lumps[leafFaces].bytes.LE32(0);
    // The wall, in the file's units (inches) and axes (the reader turns Y around): 80 wide, 60 high.
    const float corner[4][2] = {{-40, -30}, {40, -30}, {40, 30}, {-40, 30}};
    for (int i = 0; i < 4; ++i) {
        for (float v : {corner[i][0], 0.0f, corner[i][1]})
            lumps[vertices].bytes.LEFloat(v);
        lumps[vertices].bytes.LEFloat(i == 1 || i == 2 ? 2.0f : 0.0f);   // the texture twice across
        lumps[vertices].bytes.LEFloat(i >= 2 ? -1.5f : 0.0f);
        lumps[vertices].bytes.LEFloat(i == 1 || i == 2 ? 1.0f : 0.0f);   // the lightmap once
        lumps[vertices].bytes.LEFloat(i >= 2 ? 1.0f : 0.0f);
        for (float v : {0.0f, 1.0f, 0.0f})
            lumps[vertices].bytes.LEFloat(v);
        for (int c = 0; c < 4; ++c)
            lumps[vertices].bytes.U8(255);
    }
    for (int v : {0, 1, 2, 0, 2, 3})
        lumps[meshIndices].bytes.LE32(static_cast<uint32_t>(v));
    // The face: texture 0, no effect, type 1 (polygon), vertices 0-3, mesh indices 0-5,
    // lightmap 0 at 0,0 of 128 x 128; its origin, axes and normal; no patch.
    for (int v : {0, -1, 1, 0, 4, 0, 6, 0, 0, 0, 128, 128})
        lumps[facesLump].bytes.LE32(static_cast<uint32_t>(v));
    for (float v : {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f})
        lumps[facesLump].bytes.LEFloat(v);
    lumps[facesLump].bytes.LE32(0);
    lumps[facesLump].bytes.LE32(0);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            lumps[lightmaps].bytes.U8(static_cast<unsigned>(40 + x));   // dark to bright, reddish to the right
            lumps[lightmaps].bytes.U8(static_cast<unsigned>(40 + x / 2 + y / 4));
            lumps[lightmaps].bytes.U8(static_cast<unsigned>(100));
        }
    lumps[visibility].bytes.LE32(1);
    lumps[visibility].bytes.LE32(1);
    lumps[visibility].bytes.U8(0xFF);
    Bytes bsp;
    bsp.Text("IBSP");
    bsp.LE32(0x2E);
    uint32_t offset = 8 + 17 * 8;
    for (Lump& lump : lumps) {
        while (lump.bytes.data.size() % 4)
            lump.bytes.U8(0);
        bsp.LE32(offset);
        bsp.LE32(static_cast<uint32_t>(lump.bytes.data.size()));
        offset += static_cast<uint32_t>(lump.bytes.data.size());
    }
    for (Lump& lump : lumps)
        bsp.Text(lump.bytes.data);
    return bsp.data;
}

// GIF: the checker in a palette of its four colours, as LZW codes of 3 bits that never
// grow: a clear code before every run of codes that would widen them.
std::string Gif()
{
    osg::ref_ptr<osg::Image> checker = Checker();
    std::vector<std::array<unsigned char, 3>> palette;
    std::vector<unsigned> indices;
    for (int y = 0; y < 64; ++y)  // GIF rows run top down; the image's bottom up
        for (int x = 0; x < 64; ++x) {
            const unsigned char* c = checker->data(x, 63 - y);
            std::array<unsigned char, 3> colour = {{c[0], c[1], c[2]}};
            size_t i = 0;
            while (i < palette.size() && palette[i] != colour)
                ++i;
            if (i == palette.size())
                palette.push_back(colour);
            indices.push_back(static_cast<unsigned>(i));
        }
    Bytes gif;
    gif.Text("GIF89a");
    gif.LE16(64);
    gif.LE16(64);
    gif.U8(0x80 | 0x10 | 1);  // a global palette of 4 colours, 2 bits of colour resolution
    gif.U8(0);
    gif.U8(0);
    for (size_t i = 0; i < 4; ++i)
        for (int c = 0; c < 3; ++c)
            gif.U8(i < palette.size() ? palette[i][c] : 0);
    gif.U8(0x2C);
    gif.LE16(0);
    gif.LE16(0);
    gif.LE16(64);
    gif.LE16(64);
    gif.U8(0);
    const unsigned minimumCodeSize = 2, clear = 4, end = 5, width = 3;
    gif.U8(minimumCodeSize);
    std::string packed;
    uint32_t bits = 0;
    unsigned count = 0;
    auto code = [&](unsigned c) {
        bits |= c << count;
        count += width;
        while (count >= 8) {
            packed.push_back(static_cast<char>(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    };
    // After a clear, each code but the first adds an entry from 6 on; at 8 the codes would
    // widen to 4 bits: so at most 2 codes follow a clear.
    for (size_t i = 0; i < indices.size(); ++i) {
        if (i % 2 == 0)
            code(clear);
        code(indices[i]);
    }
    code(end);
    if (count)
        packed.push_back(static_cast<char>(bits & 0xFF));
    for (size_t at = 0; at < packed.size(); at += 255) {
        const size_t size = std::min<size_t>(255, packed.size() - at);
        gif.U8(static_cast<unsigned>(size));
        gif.Text(packed.substr(at, size));
    }
    gif.U8(0);
    gif.U8(0x3B);
    return gif.data;
}

bool WriteNode(const osg::ref_ptr<osg::Node>& node, const std::string& name, const char* options = nullptr)
{
    osg::ref_ptr<osgDB::Options> writeOptions = options ? new osgDB::Options(options) : nullptr;
    return osgDB::writeNodeFile(*node, At(name), writeOptions.get());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: make_model_corpus FOLDER\n");
        return 2;
    }
    folder = argv[1];
    const osg::ref_ptr<osg::Image> checker = Checker();
    const osg::ref_ptr<osg::Node> box = Box(), primitives = Primitives();
    const std::vector<std::pair<std::string, std::function<bool()>>> files = {
        {"checker.png", [&] { return osgDB::writeImageFile(*checker, At("checker.png")); }},
        {"checker.jpg", [&] { return osgDB::writeImageFile(*checker, At("checker.jpg")); }},
        {"checker.bmp", [&] { return osgDB::writeImageFile(*checker, At("checker.bmp")); }},
        {"checker.tga", [&] { return osgDB::writeImageFile(*checker, At("checker.tga")); }},
        {"checker.rgb", [&] { return osgDB::writeImageFile(*checker, At("checker.rgb")); }},
        {"checker.dds", [&] { return osgDB::writeImageFile(*checker, At("checker.dds")); }},
        {"checker.gif", [&] { return Save("checker.gif", Gif()); }},
        {"box.3ds", [&] { return WriteNode(box, "box.3ds"); }},
        {"box.ac", [&] { return WriteNode(box, "box.ac"); }},
        {"box.dae", [&] { return Save("box.dae", Dae()); }},
        {"box.dxf", [&] { return WriteNode(box, "box.dxf"); }},
        {"box.obj", [&] { return WriteNode(box, "box.obj"); }},
        {"box.stl", [&] { return WriteNode(box, "box.stl"); }},
        {"box.lwo", [&] { return Save("box.lwo", Lwo()); }},
        {"box.lws", [&] { return Save("box.lws", Lws()); }},
        {"box.md2", [&] { const std::string md2 = Md2(); return !md2.empty() && Save("box.md2", md2); }},
        {"box.ply", [&] { return Save("box.ply", Ply()); }},
        {"short-normals.obj", [&] { return Save("short-normals.obj", ShortNormalsObj()); }},
        {"short-normals.mtl", [&] { return Save("short-normals.mtl", "newmtl grey\nKa 0.2 0.2 0.2\nKd 0.8 0.8 0.8\n"); }},
        {"box.x", [&] { return Save("box.x", X()); }},
        {"map.bsp", [&] { const std::string bsp = Bsp(); return !bsp.empty() && Save("map.bsp", bsp); }},
        {"primitives.osg", [&] { return WriteNode(primitives, "primitives.osg"); }},
        {"primitives.osgt", [&] { return WriteNode(primitives, "primitives.osgt", "WriteImageHint=UseExternal"); }},
        {"primitives.osgb", [&] { return WriteNode(primitives, "primitives.osgb", "WriteImageHint=UseExternal"); }},
        {"primitives.ive", [&] { return WriteNode(primitives, "primitives.ive"); }},
    };
    for (const auto& [name, write] : files)
        if (!write()) {
            fprintf(stderr, "make_model_corpus: could not write %s\n", At(name).c_str());
            return 1;
        }
    for (const char* extension : {"png", "jpg", "bmp", "tga", "rgb", "dds", "gif"}) {
        const std::string name = std::string("image-") + extension + ".osg";
        if (!WriteNode(ImageSquare(std::string("checker.") + extension), name)) {
            fprintf(stderr, "make_model_corpus: could not write %s\n", At(name).c_str());
            return 1;
        }
    }
    return 0;
}
