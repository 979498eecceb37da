// OpenGL ES 1 has no GL_QUADS, GL_QUAD_STRIP or GL_POLYGON. The scene graph's OpenGL ES 1
// build draws such primitive sets of vertex ranges itself, but passes an indexed one to the
// GL as it is, where it raises GL_INVALID_ENUM and draws nothing (a model of quads comes out
// blank). This turns every one of them into triangles.
#pragma once

#include <osg/Node>

// Replaces each primitive set of quads, quad strips or polygons under NODE, of vertex
// ranges or of indices, by indexed triangles over the same vertices, so that its normals,
// colours and texture coordinates stay as they were; each triangle keeps the winding of its
// quad or polygon and ends with the vertex GL takes a flat colour from. A set of one colour
// per primitive set keeps its colour. Returns how many sets it replaced.
unsigned int TriangulateQuadsAndPolygons(osg::Node& node);
