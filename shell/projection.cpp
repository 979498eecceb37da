/*
 * Fits the viewport and projection to a window size, leaving the modelview matrix selected and
 * reset.
 */
#include <osg/GL>

#include "shell/shell.h"
#include "platform/glu_es.h"

int SetupProjection(int width, int height)
{
    // A height of 0 would divide by zero in the aspect.
    if (height == 0)
        height = 1;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    float aspect = static_cast<float>(width) / static_cast<float>(height);
    gluPerspective(45.0f, aspect, 0.1f, 100.0f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    return 1;
}
