// Primitive sets whose mode is no GL primitive, or that have no vertices to draw:
// OpenSceneGraph's Inventor reader leaves a shape it could not tessellate (a NURBS surface
// read without a GL context) with no vertices and its mode uninitialised, and drawing it
// raises GL_INVALID_ENUM every frame whenever that mode is no primitive's.
#pragma once

#include <osg/Node>

// Removes every such primitive set from the geometries under NODE; returns how many.
unsigned int DropUnknownPrimitives(osg::Node& node);
