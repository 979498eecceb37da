#include <vector>

#include <gtest/gtest.h>
#include <osg/Group>

#include "scene/primitive_modes.h"
#include "tests/support/models.h"

namespace {

// A model as the Inventor reader leaves one: a geometry under a group and a geode whose
// primitive sets mix the GL's modes (the first, the last) with modes of no primitive (the
// first past the last, and a value as uninitialised memory gives).
TEST(DropUnknownPrimitives, LeavesOutOnlyModesOfNoPrimitive)
{
    osg::ref_ptr<osg::Geometry> geometry =
        Drawing(std::vector<osg::Vec3>(3), {GL_POINTS, 0x7F3A9C10, GL_TRIANGLES, 0x000F, 0x000E});
    osg::ref_ptr<osg::Group> model = new osg::Group;
    model->addChild(GeodeOf(geometry.get()));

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
        osg::ref_ptr<osg::Geometry> geometry = Drawing(std::vector<osg::Vec3>(3), {GL_TRIANGLES, 0x7F3A9C10});
        if (!withVertices)
            geometry->setVertexArray(nullptr);
        geode->addDrawable(geometry);
    }
    geode->addDrawable(Drawing({}, {GL_POINTS}));

    EXPECT_EQ(DropUnknownPrimitives(*geode), 4u);
    EXPECT_EQ(geode->getDrawable(0)->asGeometry()->getNumPrimitiveSets(), 0u);
    ASSERT_EQ(geode->getDrawable(1)->asGeometry()->getNumPrimitiveSets(), 1u);
    EXPECT_EQ(geode->getDrawable(1)->asGeometry()->getPrimitiveSet(0)->getMode(), GLenum(GL_TRIANGLES));
    EXPECT_EQ(geode->getDrawable(2)->asGeometry()->getNumPrimitiveSets(), 0u);
}

}  // namespace
