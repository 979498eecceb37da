// Lighting takes a surface's normals as unit long: GL scales the light on a surface by the
// length of its normals as they reach the eye. Some models carry normals of other lengths
// (an exporter's, an obj file's), or scale them with a transform; the optimizer's flattening
// normalizes the normals it transforms, but not those it leaves alone.
#pragma once

#include <osg/Node>

// Switches GL_NORMALIZE on for NODE when what it draws needs it: a normal (of floats) under
// it longer or shorter than one by more than a hundredth, or a transform that scales.
// Returns whether it did.
bool NormalizeWhereNeeded(osg::Node& node);
