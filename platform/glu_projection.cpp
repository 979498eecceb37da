/*
 * Builds a perspective matrix and multiplies the current GL matrix by it. A zero depth, sine or
 * aspect would be a divisor, so each returns early with the matrix untouched.
 */
#include <cmath>

#include <osg/GL>

#include "platform/glu_es.h"

void gluPerspective(float fovy, float aspect, float zNear, float zFar)
{
    const float halfAngle = fovy / 2.0f * static_cast<float>(M_PI) / 180.0f;
    const float depth = zFar - zNear;
    const float sine = std::sin(halfAngle);
    if (depth == 0.0f || sine == 0.0f || aspect == 0.0f)
        return;
    const float cotangent = std::cos(halfAngle) / sine;

    GLfloat m[16] = {};
    m[0] = cotangent / aspect;
    m[5] = cotangent;
    m[10] = -(zFar + zNear) / depth;
    // Storage is by columns, so this entry makes the resulting w equal to -z.
    m[11] = -1.0f;
    m[14] = -2.0f * zNear * zFar / depth;
    glMultMatrixf(m);
}
