// Primitive sets whose mode is no GL primitive: OpenSceneGraph's Inventor reader leaves
// the mode of a shape it could not tessellate (a NURBS surface read without a GL context)
// uninitialised, and drawing it raises GL_INVALID_ENUM every frame.
#pragma once

#include <osg/Node>

// Removes every such primitive set from the geometries under NODE; returns how many.
unsigned int DropUnknownPrimitives(osg::Node& node);
