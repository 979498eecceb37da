// Writes wizview's bundled model: a small spaceship with fuselage, swept wings, tail fin,
// cockpit canopy and engine glow, coloured and with normals.
//
//   make_spaceship data/spaceship.osg
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Material>
#include <osg/Matrix>
#include <osgDB/WriteFile>

namespace {

// A list of loose triangles: three consecutive vertices make one, and each vertex has its normal
// at the same index. Part reads both arrays with one index, so they must stay equally long.
struct Mesh {
    osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
    osg::ref_ptr<osg::Vec3Array> normals = new osg::Vec3Array;

    // The flat version: the cross product gives all three corners one normal, pointing to the side
    // from which a, b, c run counter-clockwise. For (0,0,0), (1,0,0), (0,1,0) that is +z.
    void Triangle(const osg::Vec3& a, const osg::Vec3& b, const osg::Vec3& c)
    {
        osg::Vec3 n = (b - a) ^ (c - a);
        n.normalize();
        Triangle(a, b, c, n, n, n);
    }
    void Triangle(const osg::Vec3& a, const osg::Vec3& b, const osg::Vec3& c, const osg::Vec3& na,
                  const osg::Vec3& nb, const osg::Vec3& nc)
    {
        vertices->push_back(a);
        vertices->push_back(b);
        vertices->push_back(c);
        normals->push_back(na);
        normals->push_back(nb);
        normals->push_back(nc);
    }
    // Split along the diagonal from a to c, so the corners must follow each other round the edge.
    void Quad(const osg::Vec3& a, const osg::Vec3& b, const osg::Vec3& c, const osg::Vec3& d)
    {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
};

// A flat outline extruded symmetrically along a thickness vector.
void Slab(Mesh& mesh, std::vector<osg::Vec3> outline, const osg::Vec3& thickness)
{
    // The cross products of successive corners add up to twice the outline's area along its
    // normal, so the sum tells which way the outline runs, wherever it lies.
    osg::Vec3 facing;
    for (size_t i = 0; i < outline.size(); ++i)
        facing += outline[i] ^ outline[(i + 1) % outline.size()];
    // Caps and walls below need an outline that runs counter-clockwise seen from the tip of
    // thickness. The wing with side 1 sums to about -2.79 in z against a thickness of +0.07, so it
    // is reversed; its mirror image sums to +2.79 and stays.
    if (facing * thickness < 0.0f)
        std::reverse(outline.begin(), outline.end());
    const osg::Vec3 half = thickness * 0.5f;
    const size_t n = outline.size();
    // Each cap is a fan from corner 0, which suits convex outlines. The second triangle swaps its
    // last two corners so that the lower cap faces the opposite way.
    for (size_t i = 1; i + 1 < n; ++i) {
        mesh.Triangle(outline[0] + half, outline[i] + half, outline[i + 1] + half);
        mesh.Triangle(outline[0] - half, outline[i + 1] - half, outline[i] - half);
    }
    // One wall per edge, the last edge wrapping round to corner 0.
    for (size_t i = 0; i < n; ++i) {
        const osg::Vec3& a = outline[i];
        const osg::Vec3& b = outline[(i + 1) % n];
        mesh.Quad(a - half, b - half, b + half, a + half);
    }
}

// A body of revolution around the x axis through (0, 0, z0), from a profile of
// (x, radius) stations, with smooth normals.
void Lathe(Mesh& mesh, const std::vector<osg::Vec2>& profile, float z0, float squash, int segments)
{
    // Step 0 points along +y and a quarter turn along +z; squash scales the height only.
    auto point = [&](const osg::Vec2& station, int s) {
        const float a = 2.0f * float(M_PI) * s / segments;
        return osg::Vec3(station.x(), station.y() * std::cos(a), z0 + squash * station.y() * std::sin(a));
    };
    // The slope comes from the stations on either side, or from one side at the ends, so those
    // must differ in x. The fuselage's first station gives -(0.34 - 0.22) / 0.4 = -0.3, a normal
    // leaning towards the tail. Dividing by squash, which must not be 0, keeps normals
    // perpendicular to the flattened surface.
    auto normal = [&](size_t i, int s) {
        const osg::Vec2 prev = profile[i == 0 ? 0 : i - 1];
        const osg::Vec2 next = profile[i + 1 < profile.size() ? i + 1 : i];
        const float slope = -(next.y() - prev.y()) / (next.x() - prev.x());
        const float a = 2.0f * float(M_PI) * s / segments;
        osg::Vec3 n(slope, std::cos(a), std::sin(a) / squash);
        n.normalize();
        return n;
    };
    // Neighbouring facets compute the same normal at a shared corner, which makes the shading
    // smooth. No end caps are added: an end closes only where its radius is 0, and there one
    // triangle of each pair has no area.
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
        for (int s = 0; s < segments; ++s) {
            const osg::Vec3 a = point(profile[i], s), b = point(profile[i + 1], s);
            const osg::Vec3 c = point(profile[i + 1], s + 1), d = point(profile[i], s + 1);
            mesh.Triangle(a, b, c, normal(i, s), normal(i + 1, s), normal(i + 1, s + 1));
            mesh.Triangle(a, c, d, normal(i, s), normal(i + 1, s + 1), normal(i, s + 1));
        }
    }
}

// Bakes the placement into new arrays, leaving the mesh as it was, so the written model needs no
// transform node.
osg::ref_ptr<osg::Geometry> Part(const char* name, const Mesh& mesh, const osg::Vec4& colour,
                                 const osg::Matrix& placement)
{
    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    geometry->setName(name);
    osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
    osg::ref_ptr<osg::Vec3Array> normals = new osg::Vec3Array;
    for (size_t i = 0; i < mesh.vertices->size(); ++i) {
        // Vectors multiply from the left, so main's turn about z comes before its tilt about x:
        // the nose direction +x becomes (0.87, -0.5, 0), then about (0.87, -0.41, -0.29).
        vertices->push_back((*mesh.vertices)[i] * placement);
        // Normals take the rotation without any translation. This holds for rotations and even
        // scaling; uneven scaling would need the inverse transpose.
        osg::Vec3 n = osg::Matrix::transform3x3((*mesh.normals)[i], placement);
        n.normalize();
        normals->push_back(n);
    }
    geometry->setVertexArray(vertices.get());
    geometry->setNormalArray(normals.get(), osg::Array::BIND_PER_VERTEX);
    osg::ref_ptr<osg::Vec4Array> colours = new osg::Vec4Array;
    colours->push_back(colour);
    geometry->setColorArray(colours.get(), osg::Array::BIND_OVERALL);
    geometry->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLES, 0, vertices->size()));

    osg::ref_ptr<osg::Material> material = new osg::Material;
    material->setAmbient(osg::Material::FRONT_AND_BACK, colour * 0.4f);
    material->setDiffuse(osg::Material::FRONT_AND_BACK, colour);
    material->setSpecular(osg::Material::FRONT_AND_BACK, osg::Vec4(0.3f, 0.3f, 0.3f, 1.0f));
    material->setShininess(osg::Material::FRONT_AND_BACK, 24.0f);
    geometry->getOrCreateStateSet()->setAttributeAndModes(material.get());
    return geometry;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s OUTPUT.osg\n", argv[0]);
        return 2;
    }

    // Modelled with the nose along +x, wings along y and the fin up z; then turned so that
    // the trackball's home view (looking along +y, z up) sees it from above, front and side.
    const osg::Matrix placement = osg::Matrix::rotate(osg::DegreesToRadians(-30.0), osg::Z_AXIS) *
                                  osg::Matrix::rotate(osg::DegreesToRadians(35.0), osg::X_AXIS);

    Mesh fuselage;
    // The tail end stays open at radius 0.22; the engine's cone below reaches radius 0.2 at the
    // same x.
    Lathe(fuselage, {{-1.7f, 0.22f}, {-1.3f, 0.34f}, {0.5f, 0.34f}, {1.2f, 0.22f}, {1.75f, 0.02f}}, 0.0f,
          1.0f, 16);

    Mesh wings;
    // Both wings go into one mesh. Their roots at 0.28 from the axis lie inside the hull's radius
    // of 0.34, which hides the joint.
    for (float side : {1.0f, -1.0f}) {
        std::vector<osg::Vec3> outline = {
            {0.4f, 0.28f * side, 0.0f}, {-1.05f, 0.28f * side, 0.0f},
            {-1.25f, 1.75f * side, 0.0f}, {-0.8f, 1.75f * side, 0.0f}};
        Slab(wings, outline, {0.0f, 0.0f, 0.07f});
    }

    Mesh fin;
    Slab(fin, {{-0.75f, 0.0f, 0.25f}, {-1.6f, 0.0f, 1.05f}, {-1.85f, 0.0f, 1.05f}, {-1.7f, 0.0f, 0.2f}},
         {0.0f, -0.06f, 0.0f});

    Mesh cockpit;
    // Centred at z 0.27, the canopy peaks at 0.27 + 0.9 * 0.17 = 0.42, above the hull's 0.32
    // there, while its lower half is sunk in the hull.
    Lathe(cockpit, {{0.15f, 0.0f}, {0.3f, 0.14f}, {0.6f, 0.17f}, {0.9f, 0.12f}, {1.05f, 0.0f}}, 0.27f,
          0.9f, 12);

    Mesh engine;
    Lathe(engine, {{-1.85f, 0.0f}, {-1.78f, 0.18f}, {-1.7f, 0.2f}}, 0.0f, 1.0f, 16);

    osg::ref_ptr<osg::Geode> ship = new osg::Geode;
    ship->setName("spaceship");
    ship->addDrawable(Part("fuselage", fuselage, {0.78f, 0.8f, 0.84f, 1.0f}, placement));
    ship->addDrawable(Part("wings", wings, {0.15f, 0.35f, 0.85f, 1.0f}, placement));
    ship->addDrawable(Part("tail fin", fin, {0.85f, 0.15f, 0.12f, 1.0f}, placement));
    ship->addDrawable(Part("cockpit", cockpit, {0.1f, 0.75f, 0.8f, 1.0f}, placement));
    ship->addDrawable(Part("engine glow", engine, {1.0f, 0.6f, 0.1f, 1.0f}, placement));

    if (!osgDB::writeNodeFile(*ship, argv[1])) {
        fprintf(stderr, "could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
