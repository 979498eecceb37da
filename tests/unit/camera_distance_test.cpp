// The camera's distance stays within bounds of the model's size, whatever the zoom keys do,
// and a model too big for the scene graph's float bounding sphere still gets a usable home.
#include <cfloat>
#include <cmath>
#include <limits>

#include <osg/Geode>
#include <osgGA/EventQueue>
#include <gtest/gtest.h>

#include "controls/bindings.h"
#include "controls/camera_moves.h"
#include "tests/support/models.h"

namespace {

class NoActions : public osgGA::GUIActionAdapter {
public:
    void requestRedraw() override {}
    void requestContinuousUpdate(bool) override {}
    void requestWarpPointer(float, float) override {}
};

bool Finite(const osg::Matrixd& m)
{
    for (int i = 0; i < 16; ++i)
        if (!std::isfinite(m.ptr()[i]))
            return false;
    return true;
}

TEST(BoundCameraDistance, KeepsTheDistanceWithinAThousandTimesTheRadius)
{
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    struct Case {
        double distance, radius, expected;
    } cases[] = {
        {5, 1, 5},            {0.001, 1, 0.001},   {1000, 1, 1000},
        {inf, 1, 1000},       {1e300, 2, 2000},    {0, 1, 0.001},
        {-4, 1, 0.001},       {nan, 1, 1000},      {3e41, 3e38, 3e41},
        {inf, FLT_MAX, 1000.0 * FLT_MAX},
        // No usable radius (an empty model, a broken bound): the bounds of a radius of 1.
        {5, 0, 5},            {inf, nan, 1000},    {0, inf, 0.001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "distance " << c.distance << ", radius " << c.radius);
        EXPECT_DOUBLE_EQ(BoundCameraDistance(c.distance, c.radius), c.expected);
    }
}

// Thousands of Page Down presses, then Page Up; thousands of Page Up, then Page Down: the
// distance stays finite and the other key always brings it back.
TEST(CameraMoves, PageKeysStayWithinTheBoundsAndCanAlwaysComeBack)
{
    osg::ref_ptr<osg::Geode> model = GeodeOf(Triangle({-2, 0, 0}, {2, 0, 0}, {0, 0, 2}));
    const double radius = model->getBound().radius();
    osg::ref_ptr<osgGA::TrackballManipulator> trackball = new osgGA::TrackballManipulator;
    trackball->setNode(model.get());
    trackball->home(0.0);
    osg::ref_ptr<CameraMoves> moves = new CameraMoves(trackball.get());
    NoActions actions;
    osg::ref_ptr<osgGA::EventQueue> queue = new osgGA::EventQueue;
    const int stepIn = FirstKey(ACTION_STEP_IN), stepOut = FirstKey(ACTION_STEP_OUT);
    const auto press = [&](int key, int times) {
        for (int i = 0; i < times; ++i)
            moves->handle(*queue->keyPress(key), actions);
    };

    press(stepOut, 5000);
    EXPECT_DOUBLE_EQ(trackball->getDistance(), 1000 * radius);
    EXPECT_TRUE(Finite(trackball->getInverseMatrix()));
    press(stepIn, 31);  // 1.25^31 > 1000
    EXPECT_LT(trackball->getDistance(), radius);

    press(stepIn, 5000);
    EXPECT_DOUBLE_EQ(trackball->getDistance(), radius / 1000);
    press(stepOut, 1);
    EXPECT_DOUBLE_EQ(trackball->getDistance(), radius / 1000 * CameraMoves::zoomStep);
    EXPECT_TRUE(Finite(trackball->getInverseMatrix()));
}

// Corners near the float's limit: the scene graph's sphere is infinite, ours is not, and the
// home view is finite.
TEST(ModelSphere, AHugeModelGetsAFiniteSphereAndHome)
{
    osg::ref_ptr<osg::Geode> model = GeodeOf(Triangle({-3e38f, -3e38f, 0}, {3e38f, -3e38f, 0}, {0, 3e38f, 3e38f}));
    ASSERT_FALSE(std::isfinite(model->getBound().radius())) << "the fixture no longer shows the fault";
    const osg::BoundingSphered sphere = ModelSphere(*model);
    EXPECT_TRUE(std::isfinite(sphere.radius()));
    EXPECT_NEAR(sphere.radius(), 4.5e38, 1e33);  // half extents 3e38, 3e38, 1.5e38
    EXPECT_NEAR(sphere.center().z(), 1.5e38, 1e33);

    osg::ref_ptr<osgGA::TrackballManipulator> trackball = new osgGA::TrackballManipulator;
    trackball->setNode(model.get());
    trackball->home(0.0);
    ASSERT_FALSE(Finite(trackball->getInverseMatrix())) << "the trackball's own home is no longer NaN";
    AimHomeAtHugeModel(*trackball, *model);
    EXPECT_TRUE(Finite(trackball->getInverseMatrix()));
    EXPECT_DOUBLE_EQ(trackball->getDistance(), 3.5 * sphere.radius());

    // A model of ordinary size keeps the trackball's own sphere and home.
    osg::ref_ptr<osg::Geode> small = GeodeOf(Triangle({-1, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    EXPECT_FLOAT_EQ(static_cast<float>(ModelSphere(*small).radius()), small->getBound().radius());
    trackball->setNode(small.get());
    trackball->setAutoComputeHomePosition(true);
    trackball->home(0.0);
    const double ownHome = trackball->getDistance();
    AimHomeAtHugeModel(*trackball, *small);
    EXPECT_DOUBLE_EQ(trackball->getDistance(), ownHome);
}

}  // namespace
