// What the viewer does to a model between reading and showing it: which optimizations run,
// and the bound the home view frames.
#include <cmath>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <osg/AnimationPath>
#include <osg/MatrixTransform>
#include <osg/NodeVisitor>

#include "scene/prepare_model.h"
#include "tests/support/models.h"

namespace {

// A square of side 2 under a transform that turns it 45° and moves it 3 along x: as read,
// the bound is the square's (radius √2) moved; flattened, the turned square's corners give
// a box of radius 2.
osg::ref_ptr<osg::Group> TurnedSquare(osg::ref_ptr<osg::Geometry>* square = nullptr)
{
    osg::ref_ptr<osg::Geometry> geometry = Drawing({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, {GL_QUADS});
    osg::ref_ptr<osg::MatrixTransform> transform =
        new osg::MatrixTransform(osg::Matrix::rotate(osg::PI_4, osg::Z_AXIS) * osg::Matrix::translate(3, 0, 0));
    transform->addChild(GeodeOf(geometry.get()));
    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->addChild(transform.get());
    if (square)
        *square = geometry;
    return root;
}

int CountTransforms(osg::Node& node)
{
    struct Counter : osg::NodeVisitor {
        Counter() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}
        void apply(osg::Transform& transform) override
        {
            count += 1;
            traverse(transform);
        }
        int count = 0;
    } counter;
    node.accept(counter);
    return counter.count;
}

// Sets OSG_OPTIMIZER for one case (nullptr: unset) and puts back what was there.
struct OptimizerChoice {
    explicit OptimizerChoice(const char* value)
    {
        if (const char* given = getenv("OSG_OPTIMIZER"))
            saved = given, hadOne = true;
        if (value)
            setenv("OSG_OPTIMIZER", value, 1);
        else
            unsetenv("OSG_OPTIMIZER");
    }
    ~OptimizerChoice()
    {
        if (hadOne)
            setenv("OSG_OPTIMIZER", saved.c_str(), 1);
        else
            unsetenv("OSG_OPTIMIZER");
    }
    std::string saved;
    bool hadOne = false;
};

TEST(PrepareModel, OptimizesAsChosenAndKeepsTheBoundOfAModelThatDoesNotMove)
{
    struct Case {
        const char* name;
        const char* optimizer;  // OSG_OPTIMIZER, nullptr for unset
        bool animated;          // the root has an update callback
        int transformsLeft;
        float radius;           // of the bound the home view frames
    };
    const float asRead = std::sqrt(2.0f), flattened = 2.0f;
    const Case cases[] = {
        {"our own optimizations", nullptr, false, 0, asRead},
        {"our own, on a model that moves", nullptr, true, 0, flattened},
        {"osgviewer's, the transform static", "DEFAULT", false, 0, asRead},
        {"none", "OFF", false, 1, asRead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OptimizerChoice choice(c.optimizer);
        osg::ref_ptr<osg::Group> model = TurnedSquare();
        if (c.animated)
            model->setUpdateCallback(new osg::AnimationPathCallback(new osg::AnimationPath));
        PrepareModel(*model, "square.osg");
        EXPECT_EQ(CountTransforms(*model), c.transformsLeft);
        model->dirtyBound();
        const osg::BoundingSphere bound = model->getBound();
        EXPECT_NEAR(bound.radius(), c.radius, 1e-4);
        EXPECT_NEAR((bound.center() - osg::Vec3(3, 0, 0)).length(), 0, 1e-4);
    }
}

TEST(PrepareModel, SaysHowManyPrimitiveSetsItLeftOut)
{
    OptimizerChoice choice(nullptr);
    for (int unknown : {0, 2}) {
        osg::ref_ptr<osg::Geometry> square;
        osg::ref_ptr<osg::Group> model = TurnedSquare(&square);
        for (int i = 0; i < unknown; ++i)
            square->addPrimitiveSet(new osg::DrawArrays(0x7F3A9C10, 0, 4));
        testing::internal::CaptureStderr();
        PrepareModel(*model, "square.osg");
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, unknown ? "square.osg: 2 primitive sets of no vertices or no GL primitive mode, left out\n" : "");
    }
}

}  // namespace
