/*
 * Checks that TriangulateQuadsAndPolygons replaces quad, quad strip and polygon sets with indexed
 * triangles and leaves the vertex data alone. One test runs a table of single sets through it,
 * each in a geometry of its own, and compares the resulting indices. The other mixes sets in one
 * geometry under a geode, to check their places, the index size and a second run. The helpers
 * build the input sets and read a set back as plain vertex numbers.
 */
#include <vector>

#include <gtest/gtest.h>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/PrimitiveSet>

#include "scene/triangulate_primitives.h"

namespace {

// Reads through index(), which gives vertex numbers for any kind of set: a DrawArrays starting at
// 2 yields 2, 3, 4 and so on, not positions from 0.
std::vector<unsigned int> IndicesOf(const osg::PrimitiveSet& set)
{
    std::vector<unsigned int> indices;
    for (unsigned int i = 0; i < set.getNumIndices(); ++i)
        indices.push_back(set.index(i));
    return indices;
}

osg::ref_ptr<osg::DrawElementsUByte> Elements(GLenum mode, const std::vector<unsigned char>& indices)
{
    osg::ref_ptr<osg::DrawElementsUByte> set = new osg::DrawElementsUByte(mode);
    for (unsigned char index : indices)
        set->push_back(index);
    return set;
}

// Each length takes the next run of vertices: first 1 with lengths 3 and 4 means vertices 1 to 3,
// then 4 to 7.
osg::ref_ptr<osg::DrawArrayLengths> Lengths(GLenum mode, GLint first, const std::vector<GLsizei>& lengths)
{
    osg::ref_ptr<osg::DrawArrayLengths> set = new osg::DrawArrayLengths(mode, first);
    for (GLsizei length : lengths)
        set->push_back(length);
    return set;
}

// Each kind of set, indexed and not: the triangles, each ending with the vertex GL takes the
// flat colour from (a quad's last, a quad strip's quad's fourth, a polygon's first), wound as
// the quad or polygon; what no whole primitive makes is left out, as GL leaves it out.
struct Case {
    const char* what;
    // The reference is const inside a const Case, but the set it points to is not, so the test can
    // still change its instance count.
    osg::ref_ptr<osg::PrimitiveSet> set;
    std::vector<unsigned int> triangles;
};

TEST(TriangulateQuadsAndPolygons, EachKindOfSetBecomesTrianglesOverTheSameVertices)
{
    // A quad a b c d becomes a b d and b c d, so 2 3 4 5 gives 2 3 5 and 3 4 5. A strip's first
    // quad has the outline 0 1 3 2 and becomes 0 1 3 and 2 0 3, both ending with 3. A polygon is a
    // fan around its first vertex, with that vertex moved to the end: 1 2 3 becomes 2 3 1.
    const std::vector<Case> cases = {
        {"quads of a range", new osg::DrawArrays(GL_QUADS, 2, 8), {2, 3, 5, 3, 4, 5, 6, 7, 9, 7, 8, 9}},
        {"quads, indexed", Elements(GL_QUADS, {9, 8, 7, 6}), {9, 8, 6, 8, 7, 6}},
        {"quads and three vertices more", new osg::DrawArrays(GL_QUADS, 0, 7), {0, 1, 3, 1, 2, 3}},
        {"a quad strip", new osg::DrawArrays(GL_QUAD_STRIP, 0, 6), {0, 1, 3, 2, 0, 3, 2, 3, 5, 4, 2, 5}},
        {"a quad strip, indexed, odd", Elements(GL_QUAD_STRIP, {5, 4, 3, 2, 1}), {5, 4, 2, 3, 5, 2}},
        {"a polygon", new osg::DrawArrays(GL_POLYGON, 1, 5), {2, 3, 1, 3, 4, 1, 4, 5, 1}},
        {"a polygon, indexed", Elements(GL_POLYGON, {7, 0, 4, 2}), {0, 4, 7, 4, 2, 7}},
        {"polygons of lengths", Lengths(GL_POLYGON, 1, {3, 4}), {2, 3, 1, 5, 6, 4, 6, 7, 4}},
        {"quads of lengths", Lengths(GL_QUADS, 0, {4, 4}), {0, 1, 3, 1, 2, 3, 4, 5, 7, 5, 6, 7}},
        {"a polygon of two vertices", new osg::DrawArrays(GL_POLYGON, 0, 2), {}},
        {"a quad strip of three", new osg::DrawArrays(GL_QUAD_STRIP, 0, 3), {}},
    };
    for (const Case& c : cases) {
        osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
        // Ten vertices cover the highest index in the table, 9. They are also few enough for the
        // 16-bit indices expected below, even where the input set had 8-bit ones.
        osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array(10);
        osg::ref_ptr<osg::Vec3Array> normals = new osg::Vec3Array(10);
        osg::ref_ptr<osg::Vec4Array> colours = new osg::Vec4Array(10);
        osg::ref_ptr<osg::Vec2Array> coordinates = new osg::Vec2Array(10);
        geometry->setVertexArray(vertices);
        geometry->setNormalArray(normals, osg::Array::BIND_PER_VERTEX);
        geometry->setColorArray(colours, osg::Array::BIND_PER_VERTEX);
        geometry->setTexCoordArray(0, coordinates);
        // Differs from the default of 0, so a count lost in the replacement would show.
        c.set->setNumInstances(3);
        geometry->addPrimitiveSet(c.set);

        // The count is of sets turned, not of triangles made: a polygon of two vertices still
        // counts as 1 and leaves an empty triangle set in its place.
        EXPECT_EQ(TriangulateQuadsAndPolygons(*geometry), 1u) << c.what;
        ASSERT_EQ(geometry->getNumPrimitiveSets(), 1u) << c.what;
        const osg::PrimitiveSet* triangles = geometry->getPrimitiveSet(0);
        EXPECT_EQ(triangles->getMode(), GLenum(GL_TRIANGLES)) << c.what;
        EXPECT_EQ(triangles->getType(), osg::PrimitiveSet::DrawElementsUShortPrimitiveType) << c.what;
        EXPECT_EQ(IndicesOf(*triangles), c.triangles) << c.what;
        EXPECT_EQ(triangles->getNumInstances(), 3) << c.what;
        // Compares addresses, so equal copies would fail. The local references keep the arrays
        // alive, so a new array cannot turn up at an old address.
        EXPECT_EQ(geometry->getVertexArray(), vertices.get()) << c.what;
        EXPECT_EQ(geometry->getNormalArray(), normals.get()) << c.what;
        EXPECT_EQ(geometry->getColorArray(), colours.get()) << c.what;
        EXPECT_EQ(geometry->getTexCoordArray(0), coordinates.get()) << c.what;
    }
}

// Under a geode, beside the primitives GL ES 1 has, which stay as they are; a colour per
// primitive set still has its set; vertices past 65535 take 32-bit indices.
TEST(TriangulateQuadsAndPolygons, LeavesOtherPrimitivesAndKeepsEachSetInItsPlace)
{
    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    geometry->setVertexArray(new osg::Vec3Array(70000));
    // Colour number i belongs to set number i. Merging sets, or adding the new ones at the end,
    // would give the triangles and lines another set's colour.
    geometry->setColorArray(new osg::Vec4Array(4), osg::Array::BIND_PER_PRIMITIVE_SET);
    osg::ref_ptr<osg::PrimitiveSet> triangles = new osg::DrawArrays(GL_TRIANGLES, 0, 3);
    osg::ref_ptr<osg::PrimitiveSet> lines = new osg::DrawArrays(GL_LINE_LOOP, 0, 4);
    geometry->addPrimitiveSet(triangles);
    geometry->addPrimitiveSet(new osg::DrawArrays(GL_QUADS, 0, 4));
    geometry->addPrimitiveSet(lines);
    // Covers the last three vertices, 69997 to 69999. In 16 bits 69998 would wrap to 4462, so this
    // set needs the wider indices.
    geometry->addPrimitiveSet(new osg::DrawArrays(GL_POLYGON, 69997, 3));
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->addDrawable(geometry);

    // The call gets the geode here, not the geometry, and counts the two sets turned beneath it.
    EXPECT_EQ(TriangulateQuadsAndPolygons(*geode), 2u);
    ASSERT_EQ(geometry->getNumPrimitiveSets(), 4u);
    // The same object, not merely an equal one.
    EXPECT_EQ(geometry->getPrimitiveSet(0), triangles.get());
    EXPECT_EQ(geometry->getPrimitiveSet(1)->getMode(), GLenum(GL_TRIANGLES));
    EXPECT_EQ(geometry->getPrimitiveSet(2), lines.get());
    EXPECT_EQ(geometry->getPrimitiveSet(3)->getType(), osg::PrimitiveSet::DrawElementsUIntPrimitiveType);
    EXPECT_EQ(IndicesOf(*geometry->getPrimitiveSet(3)), (std::vector<unsigned int>{69998, 69999, 69997}));
    EXPECT_EQ(TriangulateQuadsAndPolygons(*geode), 0u) << "nothing left to turn";
}

}  // namespace
