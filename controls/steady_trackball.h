// The trackball as the scene graph has it, but for the view matrix it hands the camera each
// frame: made again only when the trackball has moved, or something else has set the
// camera's. A frame at rest makes none; on the handheld, without a floating-point unit,
// making it was two 4x4 products and a rotation in soft-float doubles every frame.
#pragma once

#include <osg/Camera>
#include <osg/Matrixd>
#include <osg/Quat>
#include <osg/Vec3d>
#include <osgGA/TrackballManipulator>

class SteadyTrackball : public osgGA::TrackballManipulator {
public:
    SteadyTrackball();
    void updateCamera(osg::Camera& camera);

private:
    // Whether the trackball is as it was when it last made its view matrix, and CAMERA has
    // that matrix: compared byte for byte, which takes no floating-point operation.
    bool Unchanged(const osg::Camera& camera) const;

    // The view matrix made last, and the trackball's place it was made from.
    bool made_;
    osg::Matrixd view_;
    osg::Vec3d center_;
    osg::Quat rotation_;
    double distance_;
};
