// What the viewer does to a model once it is read and before it is shown.
#pragma once

#include <osg/Node>

// Leaves out the primitive sets the GL cannot draw (naming `name` on standard error when
// there were any); on OpenGL ES 1 turns quads and polygons into triangles and makes each
// texture's image agree with its internal format; marks the transforms nothing moves
// static, and optimizes: osgviewer's optimizations as OSG_OPTIMIZER chooses them when it is
// set, else those with the plain transforms flattened and the geodes side by side merged;
// and has the GL normalize the normals where some are not unit long. A model that does not
// move keeps the bound it was read with, so that the home view frames it as it would
// unoptimized.
// Throws what the optimizer throws (std::bad_alloc on a huge model).
void PrepareModel(osg::Node& node, const char* name);
