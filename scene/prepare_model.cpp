#include "scene/prepare_model.h"

#include <cstdio>
#include <cstdlib>

#include <osg/GL>
#include <osgUtil/Optimizer>

#include "scene/flatten_transforms.h"
#include "scene/merge_geodes.h"
#include "scene/primitive_modes.h"
#include "scene/static_transforms.h"
#include "scene/texture_formats.h"
#include "scene/triangulate_primitives.h"
#include "scene/unit_normals.h"

namespace {

// The bound a node had before the optimizer ran.
struct KeptBound : osg::Node::ComputeBoundingSphereCallback {
    explicit KeptBound(const osg::BoundingSphere& bound) : bound(bound) {}
    osg::BoundingSphere computeBound(const osg::Node&) const { return bound; }
    osg::BoundingSphere bound;
};

}  // namespace

void PrepareModel(osg::Node& node, const char* name)
{
    if (unsigned int dropped = DropUnknownPrimitives(node))
        fprintf(stderr, "%s: %u primitive sets of no vertices or no GL primitive mode, left out\n", name, dropped);
#ifdef OSG_GLES1_AVAILABLE
    // OpenGL ES 1 draws neither quads nor polygons, and loads a texture only in the format
    // of its pixels. Done before the optimizer, which merges what it finds.
    TriangulateQuadsAndPolygons(node);
    MatchTextureFormats(node);
#endif
    const osg::BoundingSphere bound = node.getBound();
    bool reshaped = MarkStaticTransforms(node) > 0;
    // OSG_OPTIMIZER's choice as osgviewer takes it; by default, the geodes side by side
    // after the flattening become one as well.
    if (getenv("OSG_OPTIMIZER")) {
        osgUtil::Optimizer().optimize(&node);
    } else {
        FlattenPlainTransforms(node);
        OptimizeMergingGeodes(node, !FinishFlattening(node));
        reshaped = true;
    }
    // Flattened transforms and merged geodes leave a tighter bound than the transformed
    // children's. A model that moves (an update traversal) keeps a bound that follows it.
    if (reshaped && !node.getUpdateCallback() && node.getNumChildrenRequiringUpdateTraversal() == 0)
        node.setComputeBoundingSphereCallback(new KeptBound(bound));
    // What the flattening left of normals that are not unit long, the GL normalizes.
    NormalizeWhereNeeded(node);
}
