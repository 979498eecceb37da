// The optimizer flattens only transforms marked STATIC, and models seldom mark theirs: a
// scene of many parts, each under a transform of its own, then costs a cull and a draw per
// part every frame. Nothing of wizview moves a model's transforms, so one that nothing else
// can move either (no callbacks, variance left unspecified) is static.
#pragma once

#include <osg/Node>

// Marks those transforms of the graph under root STATIC; returns how many.
int MarkStaticTransforms(osg::Node& root);
