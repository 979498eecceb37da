// Flattening static transforms through the optimizer replaces each transform in its parent
// by a search of the parent's children, and then does it again for the group it left in
// its place: a group of thousands of parts, each under a transform of its own, costs a
// quadratic time at load. Most such parts are plain (a geode or two of geometry under a
// transform nothing else shares), and this flattens those in one pass, with the
// optimizer's own arithmetic, to the graph the optimizer would have made of them. What it
// leaves, the optimizer still flattens as before.
#pragma once

#include <osg/Node>

// Applies to their geometry the static transforms under root whose parts are plain, and
// puts in each one's place what the optimizer would have left there (its one child, or a
// group keeping its name and state); returns how many transforms went. For a graph not
// drawn yet: GL objects made of the geometry before are not dropped.
int FlattenPlainTransforms(osg::Node& root);

// What the optimizer's flattening would still do to root, when all it would do is pass the
// geometry through the identity (no transform is left, nor anything it treats apart, and no
// array is shared): the normals normalized as it normalizes them. Returns whether it was so,
// and the optimizer may be spared its flattening; leaves root as it was otherwise. The
// identity leaves vertices as they are but for the sign of a zero.
bool FinishFlattening(osg::Node& root);
