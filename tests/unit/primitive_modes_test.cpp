#include <vector>

#include <gtest/gtest.h>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Group>

#include "scene/primitive_modes.h"

namespace {

// A model as the Inventor reader leaves one: a geometry under a group and a geode whose
// primitive sets mix the GL's modes (the first, the last) with modes of no primitive (the
// first past the last, and a value as uninitialised memory gives).
TEST(DropUnknownPrimitives, LeavesOutOnlyModesOfNoPrimitive)
{
    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    geometry->setVertexArray(new osg::Vec3Array(3));
    for (GLenum mode : {GLenum(GL_POINTS), GLenum(0x7F3A9C10), GLenum(GL_TRIANGLES), GLenum(0x000F), GLenum(0x000E)})
        geometry->addPrimitiveSet(new osg::DrawArrays(mode, 0, 3));
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->addDrawable(geometry);
    osg::ref_ptr<osg::Group> model = new osg::Group;
    model->addChild(geode);

    EXPECT_EQ(DropUnknownPrimitives(*model), 2u);
    std::vector<GLenum> left;
    for (unsigned int i = 0; i < geometry->getNumPrimitiveSets(); ++i)
        left.push_back(geometry->getPrimitiveSet(i)->getMode());
    EXPECT_EQ(left, (std::vector<GLenum>{GL_POINTS, GL_TRIANGLES, 0x000E}));
    EXPECT_EQ(DropUnknownPrimitives(*model), 0u) << "nothing left to drop";
}

// The reader's untessellated surface: no vertices, and a mode left to chance, which may
// happen to be a valid one. Either way it draws nothing and goes; a geometry with vertices
// keeps its sets.
TEST(DropUnknownPrimitives, LeavesOutSetsWithoutVerticesWhateverTheirMode)
{
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    for (bool withVertices : {false, true}) {
        osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
        if (withVertices)
            geometry->setVertexArray(new osg::Vec3Array(3));
        geometry->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLES, 0, 3));
        geometry->addPrimitiveSet(new osg::DrawArrays(0x7F3A9C10, 0, 3));
        geode->addDrawable(geometry);
    }
    osg::ref_ptr<osg::Geometry> empty = new osg::Geometry;
    empty->setVertexArray(new osg::Vec3Array);
    empty->addPrimitiveSet(new osg::DrawArrays(GL_POINTS, 0, 0));
    geode->addDrawable(empty);

    EXPECT_EQ(DropUnknownPrimitives(*geode), 4u);
    EXPECT_EQ(geode->getDrawable(0)->asGeometry()->getNumPrimitiveSets(), 0u);
    ASSERT_EQ(geode->getDrawable(1)->asGeometry()->getNumPrimitiveSets(), 1u);
    EXPECT_EQ(geode->getDrawable(1)->asGeometry()->getPrimitiveSet(0)->getMode(), GLenum(GL_TRIANGLES));
    EXPECT_EQ(geode->getDrawable(2)->asGeometry()->getNumPrimitiveSets(), 0u);
}

}  // namespace
