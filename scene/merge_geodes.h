// The optimizer merges the drawables of one geode, and leaves sibling geodes apart unless
// told to merge them too: a scene of many parts, each a geode of its own once their
// transforms are flattened, then still costs a cull and a draw per part every frame. Its
// merge of geodes looks at nothing but their state and node masks, so it is given only
// groups whose geodes nothing else can tell apart.
#pragma once

#include <osg/Group>
#include <osg/Node>

// Whether the geodes under group may become one: each a plain geode with one parent, no
// callback or bound of its own, culled as any node is, and a variance that is not dynamic.
bool GeodesMayMerge(const osg::Group& group);

// The optimizer's default optimizations on root, with sibling geodes merged where
// GeodesMayMerge allows it; without the flattening of static transforms when flatten is
// false.
void OptimizeMergingGeodes(osg::Node& root, bool flatten = true);
