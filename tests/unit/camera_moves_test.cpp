#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include <gtest/gtest.h>
#include <osg/Geode>
#include <osg/ShapeDrawable>
#include <osgGA/GUIEventAdapter>
#include <osgGA/TrackballManipulator>
#include <osgViewer/Viewer>

#include "controls/bindings.h"
#include "controls/camera_moves.h"

namespace {

using GEA = osgGA::GUIEventAdapter;

const double pi = 3.14159265358979323846;
const double fovyDegrees = 30;
// A move's directions: their keys' places in its row of the table of bindings.
const int up = 0, down = 1, left = 2, right = 3;  // not the moves' fallback of 45: a pan must read the view's own

// A camera moves handler on a trackball, seen from a view with a perspective of its own.
// The trackball starts off its axes, so that a move about the world's axes in place of the
// camera's shows; the distance is well inside any bound relative to its model of radius 1.
struct CameraMovesTest : ::testing::Test {
    osg::ref_ptr<osgViewer::Viewer> view = new osgViewer::Viewer;
    osg::ref_ptr<osgGA::TrackballManipulator> trackball = new osgGA::TrackballManipulator;
    osg::ref_ptr<CameraMoves> moves = new CameraMoves(trackball.get());
    const osg::Vec3d centre{1, 2, 3};
    const double distance = 5;
    const osg::Quat rotation{osg::Quat(0.4, osg::Vec3d(1, 0, 0)) * osg::Quat(0.7, osg::Vec3d(0, 0, 1))};

    void SetUp() override
    {
        osg::ref_ptr<osg::Geode> model = new osg::Geode;
        model->addDrawable(new osg::ShapeDrawable(new osg::Sphere(centre, 1)));
        trackball->setNode(model);
        view->getCamera()->setProjectionMatrixAsPerspective(fovyDegrees, 4.0 / 3.0, 0.1, 100);
        trackball->setCenter(centre);
        trackball->setDistance(distance);
        trackball->setRotation(rotation);
    }
    double now = 0;  // the time of the last frame: a key comes at the time it is pressed
    bool Send(GEA::EventType type, int key) { return SendAt(type, key, now); }
    bool SendAt(GEA::EventType type, int key, double time)
    {
        osg::ref_ptr<GEA> event = new GEA;
        event->setEventType(type);
        event->setKey(key);
        event->setTime(time);
        return moves->handle(*event, *view);
    }
    void Frame(double time)
    {
        now = time;
        SendAt(GEA::FRAME, 0, time);
    }
    // Holds KEY over frames at TIMES (seconds), releasing it after the last.
    void Hold(int key, const std::vector<double>& times)
    {
        EXPECT_TRUE(Send(GEA::KEYDOWN, key));
        for (double time : times)
            Frame(time);
        EXPECT_TRUE(Send(GEA::KEYUP, key));
    }
    // A vector of the trackball's camera frame, in the starting camera's frame.
    osg::Vec3d InStartFrame(const osg::Vec3d& cameraVector) const
    {
        return rotation.inverse() * (trackball->getRotation() * cameraVector);
    }
};

void ExpectNear(const osg::Vec3d& actual, const osg::Vec3d& expected, const char* what)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-6) << what << ", component " << i;
}

// The camera orbits 90 degrees a second about its own axes, the way of its key: after half
// a second (five frames), the eye is 45 degrees round to that side of the centre, looking
// at it, at the same distance.
struct Orbit {
    int key;
    osg::Vec3d eyeDirection;  // from the centre, in the starting camera's frame
    osg::Vec3d up;
};

TEST_F(CameraMovesTest, OrbitsEveryKeyAtNinetyDegreesASecond)
{
    const double s = std::sin(pi / 4), c = std::cos(pi / 4);
    const Orbit orbits[] = {
        {KeyAt(ACTION_ORBIT, left), {-s, 0, c}, {0, 1, 0}},
        {KeyAt(ACTION_ORBIT, right), {s, 0, c}, {0, 1, 0}},
        {KeyAt(ACTION_ORBIT, up), {0, s, c}, {0, c, -s}},
        {KeyAt(ACTION_ORBIT, down), {0, -s, c}, {0, c, s}},
    };
    for (const Orbit& orbit : orbits) {
        SCOPED_TRACE("key " + KeyName(orbit.key));
        SetUp();
        Frame(10.0);
        Hold(orbit.key, {10.1, 10.2, 10.3, 10.4, 10.5});
        Frame(10.6);  // released: no further
        ExpectNear(InStartFrame({0, 0, 1}), orbit.eyeDirection, "eye");
        ExpectNear(InStartFrame({0, 1, 0}), orbit.up, "up");
        ExpectNear(trackball->getCenter(), centre, "centre");
        EXPECT_NEAR(trackball->getDistance(), distance, 1e-9);
    }
}

// A pan moves the centre the way of its key, half the view's height (at the centre's
// distance, in the view's own field of view) a second, in the camera's own plane.
TEST_F(CameraMovesTest, PansEveryKeyAtHalfTheViewASecond)
{
    const double step = 0.5 * 2 * distance * std::tan(fovyDegrees * pi / 360) * 0.5;
    const struct {
        int key;
        osg::Vec3d direction;
    } pans[] = {{KeyAt(ACTION_PAN, left), {-1, 0, 0}}, {KeyAt(ACTION_PAN, right), {1, 0, 0}},
                {KeyAt(ACTION_PAN, up), {0, 1, 0}}, {KeyAt(ACTION_PAN, down), {0, -1, 0}}};
    for (const auto& pan : pans) {
        SCOPED_TRACE("key " + KeyName(pan.key));
        SetUp();
        Frame(3.0);
        Hold(pan.key, {3.1, 3.2, 3.3, 3.4, 3.5});
        Frame(3.6);
        ExpectNear(rotation.inverse() * (trackball->getCenter() - centre), pan.direction * step, "centre's move");
        ExpectNear(InStartFrame({0, 0, 1}), {0, 0, 1}, "eye direction");
        EXPECT_NEAR(trackball->getDistance(), distance, 1e-9);
    }
}

// A held zoom halves or doubles the distance a second; a step in or out is by 1.25.
TEST_F(CameraMovesTest, ZoomsHeldAndByStep)
{
    const struct {
        int key;
        bool held;
        double factor;
    } zooms[] = {{FirstKey(ACTION_ZOOM_IN), true, 1 / std::sqrt(2.0)}, {FirstKey(ACTION_ZOOM_OUT), true, std::sqrt(2.0)},
                 {FirstKey(ACTION_STEP_IN), false, 1 / 1.25}, {FirstKey(ACTION_STEP_OUT), false, 1.25}};
    for (const auto& zoom : zooms) {
        SCOPED_TRACE("key " + KeyName(zoom.key));
        SetUp();
        Frame(1.0);
        if (zoom.held) {
            Hold(zoom.key, {1.1, 1.2, 1.3, 1.4, 1.5});
        } else {
            EXPECT_TRUE(Send(GEA::KEYDOWN, zoom.key));
            Frame(1.1);
            Frame(1.5);  // a step is a press's, not a frame's
            Send(GEA::KEYUP, zoom.key);
        }
        Frame(1.7);
        EXPECT_NEAR(trackball->getDistance(), distance * zoom.factor, 1e-9);
        ExpectNear(trackball->getCenter(), centre, "centre");
        ExpectNear(InStartFrame({0, 0, 1}), {0, 0, 1}, "eye direction");
    }
}

// A long frame (a model loading, a busy machine) moves as far as a fifth of a second; the
// first frame seen moves nothing, as there is no frame before it to time it from.
TEST_F(CameraMovesTest, LongFrameMovesAFifthOfASecond)
{
    EXPECT_TRUE(SendAt(GEA::KEYDOWN, FirstKey(ACTION_ZOOM_IN), 50.0));
    Frame(50.0);
    EXPECT_NEAR(trackball->getDistance(), distance, 1e-9) << "the first frame moved";
    Frame(53.0);
    EXPECT_NEAR(trackball->getDistance(), distance * std::pow(2.0, -0.2), 1e-9);
    Frame(53.1);
    EXPECT_NEAR(trackball->getDistance(), distance * std::pow(2.0, -0.3), 1e-9) << "the frame after";
}

// Held together, an orbit to the left and one upwards each go their way; opposite keys
// held together cancel.
TEST_F(CameraMovesTest, HeldKeysCombine)
{
    Frame(0);
    Send(GEA::KEYDOWN, KeyAt(ACTION_ORBIT, left));
    Send(GEA::KEYDOWN, KeyAt(ACTION_ORBIT, up));
    Frame(0.1);
    const osg::Vec3d eye = InStartFrame({0, 0, 1});
    EXPECT_LT(eye.x(), -0.1);
    EXPECT_GT(eye.y(), 0.1);
    Send(GEA::KEYUP, KeyAt(ACTION_ORBIT, up));
    Send(GEA::KEYDOWN, KeyAt(ACTION_ORBIT, right));
    const osg::Quat before = trackball->getRotation();
    Frame(0.2);
    ExpectNear(trackball->getRotation().asVec3(), before.asVec3(), "left and right together");
}

// A move begun after a rest (on demand, no frame comes while nothing moves) is timed from
// its key, not from the last frame drawn: the frame after the key moves for the time since
// the key.
TEST_F(CameraMovesTest, AMoveBegunAfterARestIsTimedFromItsKey)
{
    const auto secondsZoomed = [&] { return std::log2(distance / trackball->getDistance()) / std::log2(CameraMoves::zoomPerSecond); };
    const auto secondsTurned = [&] {
        // The turn about the world's vertical, whichever way: the angle between the rotations.
        const osg::Quat turn = rotation.inverse() * trackball->getRotation();
        return 2 * std::acos(std::min(1.0, std::fabs(turn.w()))) * 180 / pi / CameraMoves::turntableDegreesPerSecond;
    };
    const struct {
        int key;
        std::function<double()> secondsMoved;
    } moves[] = {{FirstKey(ACTION_ZOOM_IN), secondsZoomed}, {FirstKey(ACTION_TURNTABLE), secondsTurned}};
    for (const auto& move : moves) {
        SCOPED_TRACE("key " + KeyName(move.key));
        SetUp();
        Frame(20.0);
        EXPECT_TRUE(SendAt(GEA::KEYDOWN, move.key, 20.5));
        Frame(20.6);
        EXPECT_NEAR(move.secondsMoved(), 0.1, 1e-9);
        SendAt(GEA::KEYUP, move.key, 20.6);
    }
}

// The turntable turns the model about the world's vertical through the centre, whatever
// the camera's tilt, 30 degrees a second, clockwise seen from above: a point of the model
// shows in the window where the point so turned showed before, and a point on that
// vertical stays where it was.
TEST_F(CameraMovesTest, TheTurntableTurnsTheModelAboutTheWorldsVertical)
{
    const osg::Matrixd window = osg::Matrixd::translate(1, 1, 1) * osg::Matrixd::scale(160, 120, 0.5);
    const osg::Matrixd toWindow = view->getCamera()->getProjectionMatrix() * window;
    const osg::Matrixd before = trackball->getInverseMatrix() * toWindow;
    Frame(1.0);
    Send(GEA::KEYDOWN, FirstKey(ACTION_TURNTABLE));
    Send(GEA::KEYUP, FirstKey(ACTION_TURNTABLE));
    for (double time : {1.1, 1.2, 1.3, 1.4, 1.5})
        Frame(time);
    Send(GEA::KEYDOWN, FirstKey(ACTION_TURNTABLE));  // off: the frame after moves nothing
    Send(GEA::KEYUP, FirstKey(ACTION_TURNTABLE));
    Frame(1.6);
    const osg::Matrixd after = trackball->getInverseMatrix() * toWindow;
    const osg::Matrixd turned = osg::Matrixd::rotate(-15 * pi / 180, osg::Vec3d(0, 0, 1));
    for (const osg::Vec3d& offset : {osg::Vec3d(1, 0, 0), osg::Vec3d(0, 1, 0.5), osg::Vec3d(-0.5, 0.3, -1),
                                      osg::Vec3d(0, 0, 1)}) {
        SCOPED_TRACE(testing::Message() << "the point " << offset.x() << " " << offset.y() << " " << offset.z()
                                        << " from the centre");
        const osg::Vec3d seen = (centre + offset) * after, expected = (centre + offset * turned) * before;
        EXPECT_NEAR(seen.x(), expected.x(), 1e-6);
        EXPECT_NEAR(seen.y(), expected.y(), 1e-6);
    }
}

}  // namespace
