/*
 * Gives the camera a new view matrix only when the trackball's place or the camera's own matrix
 * differs from the last one set here.
 */
#include "controls/steady_trackball.h"

#include <cstring>

SteadyTrackball::SteadyTrackball() : made_(false), distance_(0) {}

bool SteadyTrackball::Unchanged(const osg::Camera& camera) const
{
    // False before the first matrix, so the first call always sets one.
    return made_ && memcmp(&center_, &_center, sizeof center_) == 0 &&
           memcmp(&rotation_, &_rotation, sizeof rotation_) == 0 && memcmp(&distance_, &_distance, sizeof distance_) == 0 &&
           memcmp(camera.getViewMatrix().ptr(), view_.ptr(), sizeof(osg::Matrixd::value_type) * 16) == 0;
}

void SteadyTrackball::updateCamera(osg::Camera& camera)
{
    if (Unchanged(camera))
        return;
    view_ = getInverseMatrix();
    camera.setViewMatrix(view_);
    made_ = true;
    center_ = _center;
    rotation_ = _rotation;
    distance_ = _distance;
}
