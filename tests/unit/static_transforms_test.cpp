#include "scene/static_transforms.h"

#include <gtest/gtest.h>
#include <osg/AnimationPath>
#include <osg/Group>
#include <osg/MatrixTransform>
#include <osg/PositionAttitudeTransform>

// Only a transform that nothing can move becomes static: a variance someone set, a
// callback (an animation) or an absolute frame keep it as it was.
TEST(MarkStaticTransforms, OnlyTransformsNothingMoves)
{
    struct Case {
        const char* name;
        osg::ref_ptr<osg::Transform> transform;
        osg::Object::DataVariance expected;
    };
    auto withVariance = [](osg::Object::DataVariance variance) {
        osg::ref_ptr<osg::MatrixTransform> t = new osg::MatrixTransform;
        t->setDataVariance(variance);
        return t;
    };
    osg::ref_ptr<osg::MatrixTransform> animated = new osg::MatrixTransform;
    animated->setUpdateCallback(new osg::AnimationPathCallback(new osg::AnimationPath));
    osg::ref_ptr<osg::MatrixTransform> absolute = new osg::MatrixTransform;
    absolute->setReferenceFrame(osg::Transform::ABSOLUTE_RF);
    const Case cases[] = {
        {"unspecified matrix", new osg::MatrixTransform, osg::Object::STATIC},
        {"unspecified position", new osg::PositionAttitudeTransform, osg::Object::STATIC},
        {"dynamic", withVariance(osg::Object::DYNAMIC), osg::Object::DYNAMIC},
        {"animated", animated, osg::Object::UNSPECIFIED},
        {"absolute", absolute, osg::Object::UNSPECIFIED},
    };
    for (const Case& c : cases) {
        // Under a group and over a child transform of its own, which is marked as well.
        osg::ref_ptr<osg::Group> root = new osg::Group;
        osg::ref_ptr<osg::MatrixTransform> below = new osg::MatrixTransform;
        root->addChild(c.transform);
        c.transform->addChild(below);
        const int marked = MarkStaticTransforms(*root);
        EXPECT_EQ(c.transform->getDataVariance(), c.expected) << c.name;
        EXPECT_EQ(below->getDataVariance(), osg::Object::STATIC) << c.name;
        EXPECT_EQ(marked, c.expected == osg::Object::STATIC ? 2 : 1) << c.name;
    }
}
