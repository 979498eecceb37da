#include "controls/camera_moves.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <osg/Camera>
#include <osg/ComputeBoundsVisitor>
#include <osgViewer/View>

#include "controls/bindings.h"

typedef osgGA::GUIEventAdapter GEA;

const double CameraMoves::orbitDegreesPerSecond = 90;
const double CameraMoves::zoomPerSecond = 2;
const double CameraMoves::zoomStep = 1.25;
const double CameraMoves::panViewsPerSecond = 0.5;
const double CameraMoves::turntableDegreesPerSecond = 30;

CameraMoves::CameraMoves(osgGA::TrackballManipulator* trackball)
    : trackball_(trackball), turntable_(false), lastFrame_(-1)
{
    for (int i = 0; i < HELD_COUNT; ++i)
        held_[i] = false;
}

int CameraMoves::HeldFor(int key)
{
    const int orbit = KeyPlace(ACTION_ORBIT, key), pan = KeyPlace(ACTION_PAN, key);
    if (orbit >= 0)
        return ORBIT_UP + orbit;
    if (pan >= 0)
        return PAN_UP + pan;
    if (ActsOn(ACTION_ZOOM_IN, key))
        return ZOOM_IN;
    if (ActsOn(ACTION_ZOOM_OUT, key))
        return ZOOM_OUT;
    return -1;
}

static double Radians(double degrees)
{
    return degrees * M_PI / 180.0;
}

// 1 with the positive key held alone, -1 with the negative one alone, 0 otherwise.
static int Axis(const bool held[], int positive, int negative)
{
    return (held[positive] ? 1 : 0) - (held[negative] ? 1 : 0);
}

// The camera moves the way its key says: orbiting left takes it to the left around the
// centre, panning left moves the centre to the left; the model moves the other way.
void CameraMoves::Move(double seconds, osgGA::GUIActionAdapter& actions)
{
    osgGA::TrackballManipulator& trackball = *trackball_;
    const int right = Axis(held_, ORBIT_RIGHT, ORBIT_LEFT), up = Axis(held_, ORBIT_UP, ORBIT_DOWN);
    const int panRight = Axis(held_, PAN_RIGHT, PAN_LEFT), panUp = Axis(held_, PAN_UP, PAN_DOWN);
    const int zoomIn = Axis(held_, ZOOM_IN, ZOOM_OUT);
    if (right == 0 && up == 0 && panRight == 0 && panUp == 0 && zoomIn == 0 && !turntable_)
        return;

    osg::Quat rotation = trackball.getRotation();  // from the camera's frame to the world's
    if (right != 0 || up != 0) {
        const double angle = Radians(orbitDegreesPerSecond) * seconds;
        // About the camera's own axes: its up axis turns it sideways, its right axis up and down.
        const osg::Quat sideways(right * angle, osg::Vec3d(0, 1, 0));
        const osg::Quat upwards(-up * angle, osg::Vec3d(1, 0, 0));
        rotation = sideways * upwards * rotation;
    }
    if (turntable_)
        rotation = rotation * osg::Quat(Radians(turntableDegreesPerSecond) * seconds, osg::Vec3d(0, 0, 1));
    trackball.setRotation(rotation);

    if (panRight != 0 || panUp != 0) {
        double fovyDegrees = 45, aspect, zNear, zFar;
        if (osgViewer::View* view = dynamic_cast<osgViewer::View*>(actions.asView()))
            view->getCamera()->getProjectionMatrixAsPerspective(fovyDegrees, aspect, zNear, zFar);
        const double viewHeight = 2 * trackball.getDistance() * std::tan(Radians(fovyDegrees) / 2);
        const double step = panViewsPerSecond * viewHeight * seconds;
        trackball.setCenter(trackball.getCenter() + rotation * osg::Vec3d(panRight * step, panUp * step, 0));
    }
    if (zoomIn != 0)
        SetDistance(trackball.getDistance() * std::pow(zoomPerSecond, -zoomIn * seconds));
}

bool CameraMoves::Moving() const
{
    for (int i = 0; i < HELD_COUNT; ++i)
        if (held_[i])
            return true;
    return turntable_;
}

// Call after changing held_ or turntable_, with Moving() as it was before the change.
void CameraMoves::Changed(const GEA& event, bool wasMoving, osgGA::GUIActionAdapter& actions)
{
    // After a rest no frame has come for a while: the move starts now, not at the last frame.
    if (!wasMoving)
        lastFrame_ = event.getTime();
    actions.requestContinuousUpdate(Moving());
}

bool CameraMoves::handle(const GEA& event, osgGA::GUIActionAdapter& actions)
{
    if (!trackball_.valid())
        return false;
    switch (event.getEventType()) {
    case GEA::KEYDOWN:
    case GEA::KEYUP: {
        const bool down = event.getEventType() == GEA::KEYDOWN;
        const int held = HeldFor(event.getKey());
        if (held >= 0) {
            const bool wasMoving = Moving();
            held_[held] = down;
            Changed(event, wasMoving, actions);
            return true;
        }
        if (!down)
            return false;
        const int key = event.getKey();
        if (ActsOn(ACTION_STEP_IN, key)) {
            SetDistance(trackball_->getDistance() / zoomStep);
        } else if (ActsOn(ACTION_STEP_OUT, key)) {
            SetDistance(trackball_->getDistance() * zoomStep);
        } else if (ActsOn(ACTION_HOME_VIEW, key)) {
            trackball_->home(event, actions);  // as the trackball's own Space: with the view's camera
        } else if (ActsOn(ACTION_TURNTABLE, key)) {
            const bool wasMoving = Moving();
            turntable_ = !turntable_;
            Changed(event, wasMoving, actions);
        } else {
            return false;
        }
        return true;
    }
    case GEA::FRAME: {
        const double now = event.getTime();
        // At rest a frame only keeps its time (without a floating-point unit, each operation on
        // it is a call). A frame that took long (a model still loading) moves no further than
        // a fifth of a second.
        if (Moving()) {
            const double seconds = lastFrame_ < 0 ? 0 : std::min(now - lastFrame_, 0.2);
            if (seconds > 0)
                Move(seconds, actions);
        }
        lastFrame_ = now;
        return false;
    }
    default:
        return false;
    }
}

// --- the bounds of the camera's distance --------------------------------------------

// DISTANCE within [NEAREST, FARTHEST], NEAREST no greater than FARTHEST.
static double Clamp(double distance, double nearest, double farthest)
{
    return distance < nearest ? nearest : farthest < distance ? farthest : distance;
}

double BoundCameraDistance(double distance, double modelRadius)
{
    const double radius = std::isfinite(modelRadius) && modelRadius > 0 ? modelRadius : 1.0;
    const double nearest = radius / 1000, farthest = std::min(radius * 1000, std::numeric_limits<double>::max());
    if (std::isnan(distance))
        return farthest;
    return Clamp(distance, nearest, farthest);
}

osg::BoundingSphered ModelSphere(osg::Node& model)
{
    const osg::BoundingSphere& own = model.getBound();
    // An invalid sphere is returned as it is; BoundCameraDistance copes with its radius.
    if (!own.valid() || std::isfinite(own.radius()))
        return osg::BoundingSphered(own.center(), own.radius());
    // A huge model's float radius can overflow to infinity while its box stays finite, so the
    // sphere is rebuilt from the box's corners in double precision.
    osg::ComputeBoundsVisitor bounds;
    model.accept(bounds);
    const osg::BoundingBox& box = bounds.getBoundingBox();
    const osg::Vec3d lowest(box.xMin(), box.yMin(), box.zMin()), highest(box.xMax(), box.yMax(), box.zMax());
    const osg::Vec3d centre = lowest * 0.5 + highest * 0.5;
    return osg::BoundingSphered(centre, (highest - centre).length());
}

void CameraMoves::SetDistance(double distance)
{
    osg::Node* model = trackball_->getNode();
    trackball_->setDistance(BoundCameraDistance(distance, model ? ModelSphere(*model).radius() : 1.0));
}

void AimHomeAtHugeModel(osgGA::TrackballManipulator& trackball, osg::Node& model)
{
    // Other models keep the home position the trackball computes itself.
    if (!model.getBound().valid() || std::isfinite(model.getBound().radius()))
        return;
    const osg::BoundingSphered sphere = ModelSphere(model);
    // Must be off before home(), which would otherwise recompute the position from the infinite
    // bound.
    trackball.setAutoComputeHomePosition(false);
    trackball.setHomePosition(sphere.center() + osg::Vec3d(0, -3.5 * sphere.radius(), 0), sphere.center(),
                              osg::Vec3d(0, 0, 1));
    trackball.home(0.0);
}
