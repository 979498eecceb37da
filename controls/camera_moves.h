// Camera moves while a key is held, for a handheld without a mouse, on the keys the table of
// bindings gives their actions (controls/bindings.cpp): orbit and pan while held, each
// direction the key at its place in the row; zoom in and out while held, a step in or out a
// press; the home view; the turntable, which turns the model slowly on its own. Every move
// comes from the frame's time, so it is as fast at 10 frames a second as at 1000.
#pragma once

#include <osg/BoundingSphere>
#include <osg/Node>
#include <osg/observer_ptr>
#include <osgGA/GUIEventHandler>
#include <osgGA/TrackballManipulator>

class CameraMoves : public osgGA::GUIEventHandler {
public:
    explicit CameraMoves(osgGA::TrackballManipulator* trackball);
    bool handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& actions);

    // Their values are in camera_moves.cpp.
    static const double orbitDegreesPerSecond;
    static const double zoomPerSecond;      // the distance halves or doubles
    static const double zoomStep;           // per Page Up or Page Down
    static const double panViewsPerSecond;  // of the view's height at the centre
    static const double turntableDegreesPerSecond;

private:
    // The orbit's and the pan's directions in the order of their keys in the table.
    enum Held { ORBIT_UP, ORBIT_DOWN, ORBIT_LEFT, ORBIT_RIGHT, PAN_UP, PAN_DOWN, PAN_LEFT, PAN_RIGHT,
                ZOOM_IN, ZOOM_OUT, HELD_COUNT };
    static int HeldFor(int key);
    void Move(double seconds, osgGA::GUIActionAdapter& actions);
    void SetDistance(double distance);  // within BoundCameraDistance of the model
    bool Moving() const;
    // A viewer drawing on demand draws while the camera moves, from the time it starts.
    void Changed(const osgGA::GUIEventAdapter& event, bool wasMoving, osgGA::GUIActionAdapter& actions);

    osg::observer_ptr<osgGA::TrackballManipulator> trackball_;
    bool held_[HELD_COUNT];
    bool turntable_;
    double lastFrame_;
};

// How far our moves may take the camera from its centre: from a thousandth to a thousand
// times the model's radius, so that the zoom keys can always bring the model back and no
// move makes the distance 0, infinite or NaN.
double BoundCameraDistance(double distance, double modelRadius);

// The model's bounding sphere in doubles. The scene graph's own, in floats, has an infinite
// radius once coordinates pass about 1.8e19 (the square of the half diagonal overflows);
// this one is then made from the bounding box, whose corners are finite.
osg::BoundingSphered ModelSphere(osg::Node& model);

// For a model whose own bounding sphere is infinite, the home view looks at ModelSphere()
// from 3.5 radii, as the trackball does by itself for others (whose home it leaves alone):
// the trackball's own home would be at an infinite distance, with a NaN rotation.
void AimHomeAtHugeModel(osgGA::TrackballManipulator& trackball, osg::Node& model);
