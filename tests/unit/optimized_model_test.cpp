// The model as its preparation leaves it: which pass flattened its static transforms, and
// the home view of a model the optimization reshaped.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <osg/Geode>
#include <osg/MatrixTransform>
#include <osg/Notify>
#include <osg/NodeVisitor>
#include <osgGA/TrackballManipulator>

#include "scene/prepare_model.h"
#include "tests/support/models.h"

namespace {

osg::ref_ptr<osg::Geode> Part(float x)
{
    return GeodeOf(Triangle(osg::Vec3(x, 0, 0), osg::Vec3(x + 1, 0, 0), osg::Vec3(x, 0, 1)));
}

struct Counted : osg::NodeVisitor {
    Counted() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}
    void apply(osg::Transform& transform) override
    {
        transforms += 1;
        traverse(transform);
    }
    void apply(osg::Geode&) override { geodes += 1; }
    int transforms = 0, geodes = 0;
};

Counted Count(osg::Node& node)
{
    Counted counted;
    node.accept(counted);
    return counted;
}

// The scene graph library's messages while it is set, at its informative level, where the
// optimizer names each pass it runs.
struct NoticesKept : osg::NotifyHandler {
    void notify(osg::NotifySeverity, const char* message) override { kept += message; }
    std::string kept;
};

class OptimizedModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* given = getenv("OSG_OPTIMIZER"))
            given_ = given;
        level_ = osg::getNotifyLevel();
    }
    void TearDown() override
    {
        if (given_.empty())
            unsetenv("OSG_OPTIMIZER");
        else
            setenv("OSG_OPTIMIZER", given_.c_str(), 1);
        osg::setNotifyHandler(new osg::StandardNotifyHandler);
        osg::setNotifyLevel(level_);
    }

    // A copy of the scene prepared with OSG_OPTIMIZER set to optimizer, or unset for null;
    // notices keeps what the library said meanwhile.
    osg::ref_ptr<osg::Node> Prepared(const osg::Node& scene, const char* optimizer, NoticesKept* notices = nullptr)
    {
        osg::ref_ptr<osg::Node> model = static_cast<osg::Node*>(scene.clone(osg::CopyOp::DEEP_COPY_ALL));
        if (optimizer)
            setenv("OSG_OPTIMIZER", optimizer, 1);
        else
            unsetenv("OSG_OPTIMIZER");
        if (notices) {
            osg::setNotifyHandler(notices);
            osg::setNotifyLevel(osg::INFO);
        }
        PrepareModel(*model, "model.osg");
        osg::setNotifyLevel(level_);
        return model;
    }

    std::string given_;
    osg::NotifySeverity level_ = osg::NOTICE;
};

struct FlatteningCase {
    const char* what;
    const char* optimizer;  // OSG_OPTIMIZER, null for unset
    bool plainParts;        // the parts' transforms over their geodes, or over a group of one
    bool optimizerFlattens;
};

// The transforms are not marked static, as models seldom mark theirs; every one of them is
// flattened. By default the plain parts are flattened by wizview's own pass and the
// optimizer's flattening is left out when nothing is left for it; it still flattens what
// wizview's pass leaves, and everything when OSG_OPTIMIZER names the optimizations.
TEST_F(OptimizedModel, StaticTransformsAreFlattenedByTheRightPass)
{
    const FlatteningCase cases[] = {
        {"plain parts", nullptr, true, false},
        {"parts in a group of their own", nullptr, false, true},
        {"plain parts, OSG_OPTIMIZER=DEFAULT", "DEFAULT", true, true},
    };
    for (const FlatteningCase& c : cases) {
        SCOPED_TRACE(c.what);
        osg::ref_ptr<osg::Group> scene = new osg::Group;
        for (int i = 0; i < 3; ++i) {
            osg::ref_ptr<osg::Node> part = Part(i);
            if (!c.plainParts) {
                osg::ref_ptr<osg::Group> own = new osg::Group;
                own->addChild(part);
                part = own;
            }
            osg::ref_ptr<osg::MatrixTransform> place = new osg::MatrixTransform(
                osg::Matrix::rotate(0.4 * i, osg::Z_AXIS) * osg::Matrix::translate(0, 2.0 * i, 0));
            place->addChild(part);
            scene->addChild(place);
        }
        osg::ref_ptr<NoticesKept> notices = new NoticesKept;
        osg::ref_ptr<osg::Node> prepared = Prepared(*scene, c.optimizer, notices.get());
        ASSERT_EQ(Count(*scene).transforms, 3);
        EXPECT_EQ(Count(*prepared).transforms, 0);
        const std::string& said = notices->kept;
        EXPECT_NE(said.find("Optimizer::optimize() doing REMOVE_REDUNDANT_NODES"), std::string::npos)
            << "the optimizer did not run, or did not say so";
        EXPECT_EQ(said.find("Optimizer::optimize() doing FLATTEN_STATIC_TRANSFORMS\n") != std::string::npos,
                  c.optimizerFlattens);
    }
}

// Two geodes side by side, no transform: the optimization makes them one, whose bound is
// tighter than the two's together. The home view stays the one of the model as read.
TEST_F(OptimizedModel, AReshapedModelWithoutTransformsKeepsItsHomeView)
{
    osg::ref_ptr<osg::Group> scene = new osg::Group;
    scene->addChild(Part(0));
    scene->addChild(Part(10));
    osg::ref_ptr<osg::Node> prepared = Prepared(*scene, nullptr);
    ASSERT_EQ(Count(*prepared).geodes, 1) << "the fixture's geodes were not merged: nothing was reshaped";

    osg::Vec3d eye[2], centre[2], up[2];
    osg::Node* models[2] = {scene.get(), prepared.get()};
    for (int i = 0; i < 2; ++i) {
        osg::ref_ptr<osgGA::TrackballManipulator> trackball = new osgGA::TrackballManipulator;
        trackball->setNode(models[i]);
        trackball->computeHomePosition();
        trackball->getHomePosition(eye[i], centre[i], up[i]);
    }
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(eye[1][axis], eye[0][axis], 1e-5) << "the eye's coordinate " << axis;
        EXPECT_NEAR(centre[1][axis], centre[0][axis], 1e-5) << "the centre's coordinate " << axis;
    }
}

}  // namespace
