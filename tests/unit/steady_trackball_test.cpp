// The trackball makes the camera's view matrix again only when it has moved or the camera's
// matrix was set elsewhere; the camera always ends with the trackball's view.
#include <osg/Camera>
#include <gtest/gtest.h>

#include "controls/steady_trackball.h"

namespace {

// Counts the view matrices it makes.
class CountingTrackball : public SteadyTrackball {
public:
    osg::Matrixd getInverseMatrix() const override
    {
        // Reached through the virtual call when updateCamera needs a new matrix.
        made += 1;
        return SteadyTrackball::getInverseMatrix();
    }
    // Mutable because the counting happens in a const method.
    mutable int made = 0;
};

// The steps run in order on one trackball and one camera, so each starts from the state the last
// one left. The expected number is what that step alone adds. The zoom there and back expects 0:
// the distance ends at the same value, so what counts is the state at the update, not that a
// setter was called.
TEST(SteadyTrackball, MakesTheViewAgainOnlyWhenTheTrackballOrTheCamerasMatrixChanged)
{
    osg::ref_ptr<CountingTrackball> trackball = new CountingTrackball;
    trackball->setTransformation(osg::Vec3d(0, -10, 2), osg::Vec3d(0, 0, 0), osg::Vec3d(0, 0, 1));
    osg::ref_ptr<osg::Camera> camera = new osg::Camera;
    const struct {
        const char* what;
        void (*change)(CountingTrackball&, osg::Camera&);
        int made;
    } steps[] = {
        {"the first frame", [](CountingTrackball&, osg::Camera&) {}, 1},
        {"a frame at rest", [](CountingTrackball&, osg::Camera&) {}, 0},
        {"another at rest", [](CountingTrackball&, osg::Camera&) {}, 0},
        {"turned", [](CountingTrackball& t, osg::Camera&) { t.setRotation(osg::Quat(0.3, osg::Vec3d(0, 0, 1)) * t.getRotation()); }, 1},
        {"moved", [](CountingTrackball& t, osg::Camera&) { t.setCenter(osg::Vec3d(1, 2, 3)); }, 1},
        {"zoomed", [](CountingTrackball& t, osg::Camera&) { t.setDistance(t.getDistance() / 2); }, 1},
        {"at rest again", [](CountingTrackball&, osg::Camera&) {}, 0},
        {"the camera set elsewhere", [](CountingTrackball&, osg::Camera& c) { c.setViewMatrix(osg::Matrixd::translate(5, 0, 0)); }, 1},
        {"a zoom there and back", [](CountingTrackball& t, osg::Camera&) { const double d = t.getDistance(); t.setDistance(d * 3); t.setDistance(d); }, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(*trackball, *camera);
        const int before = trackball->made;
        trackball->updateCamera(*camera);
        EXPECT_EQ(trackball->made - before, step.made);
        // Checked after resting steps too, where the old matrix must still be right. The qualified
        // call bypasses the override, so this check doesn't add to the count.
        EXPECT_EQ(camera->getViewMatrix(), trackball->SteadyTrackball::getInverseMatrix());
    }
}

}  // namespace
