/*
 * Checks when NormalizeWhereNeeded switches GL_NORMALIZE on for a model. Each case is a small
 * model of known normals, bare or under a transform; the test compares both the returned answer
 * and the mode found on the model's root.
 */
#include <vector>

#include <gtest/gtest.h>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/MatrixTransform>
#include <osg/PositionAttitudeTransform>

#include "scene/unit_normals.h"

namespace {

// The geometry has no primitive set and its vertices are only placeholders, so the normals alone
// decide the result.
osg::ref_ptr<osg::Geode> WithNormals(const std::vector<osg::Vec3>& normals)
{
    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    geometry->setVertexArray(new osg::Vec3Array(normals.size()));
    geometry->setNormalArray(new osg::Vec3Array(normals.begin(), normals.end()), osg::Array::BIND_PER_VERTEX);
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->addDrawable(geometry);
    return geode;
}

// A node without a state set, or with the mode left unset, counts as not normalizing; getMode
// gives INHERIT for the latter.
bool Normalizes(const osg::Node& node)
{
    return node.getStateSet() && node.getStateSet()->getMode(GL_NORMALIZE) == osg::StateAttribute::ON;
}

// GL_NORMALIZE where the lighting would see a normal of another length than one: a normal
// of the model's own, or one a transform scales; not for unit normals, turned or not, nor
// for normals of no length (which no normalizing mends).
TEST(NormalizeWhereNeeded, SwitchesNormalizingOnOnlyWhereANormalIsNotUnitLong)
{
    // The slanted normal has length 1, as 0.36 + 0.64 = 1, but only up to float rounding. The
    // check therefore needs some tolerance, yet less than the 0.015 that a case below must exceed.
    const osg::Vec3 unit(0, 0, 1), slanted(0.6f, 0, 0.8f);
    struct Case {
        const char* what;
        osg::ref_ptr<osg::Node> model;
        bool normalizes;
    };
    // The rotation applies first, then the move. Neither changes a normal's length, though adding
    // the 5 to a normal as if it were a point would.
    osg::ref_ptr<osg::MatrixTransform> turned = new osg::MatrixTransform(osg::Matrix::rotate(0.7, osg::Vec3(1, 1, 0)) * osg::Matrix::translate(5, 0, 0));
    turned->addChild(WithNormals({unit, slanted}));
    // Scales along z, the way the normal points. Normals go through the inverse transpose, so this
    // one ends up 0.5 long.
    osg::ref_ptr<osg::MatrixTransform> scaled = new osg::MatrixTransform(osg::Matrix::scale(1, 1, 2));
    scaled->addChild(WithNormals({unit}));
    osg::ref_ptr<osg::PositionAttitudeTransform> shrunk = new osg::PositionAttitudeTransform;
    shrunk->setScale(osg::Vec3d(0.5, 0.5, 0.5));
    shrunk->addChild(WithNormals({unit}));
    const std::vector<Case> cases = {
        {"unit normals", WithNormals({unit, slanted, -unit}), false},
        {"unit normals, turned and moved", turned, false},
        {"no length", WithNormals({osg::Vec3(), unit}), false},
        {"half a unit long", WithNormals({unit, slanted * 0.5f}), true},
        {"a hundredth and a half longer", WithNormals({unit * 1.015f}), true},
        {"scaled by a transform", scaled, true},
        {"shrunk by a transform", shrunk, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NormalizeWhereNeeded(*c.model), c.normalizes) << c.what;
        EXPECT_EQ(Normalizes(*c.model), c.normalizes) << c.what;
    }
}

}  // namespace
