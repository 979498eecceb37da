/*
 * Runs the optimizer's default passes in two parts and merges sibling geodes between them.
 * GeodesMergeGuard hangs on the optimizer, and the merge visitor, which is given that optimizer,
 * asks it about each group.
 */
#include "scene/merge_geodes.h"

#include <typeinfo>

#include <osg/Geode>
#include <osgUtil/Optimizer>

namespace {

bool GeodeMayMerge(const osg::Node& node)
{
    // Merging moves drawables from one geode into another, so a geode with a second parent would
    // change there too.
    return node.getNumParents() == 1 && !node.getUpdateCallback() && !node.getEventCallback() &&
           !node.getCullCallback() && !node.getComputeBoundingSphereCallback() && node.getCullingActive() &&
           node.getDataVariance() != osg::Object::DYNAMIC;
}

// The using-declaration keeps the base's overloads for other kinds of object from being hidden by
// this one.
struct GeodesMergeGuard : osgUtil::Optimizer::IsOperationPermissibleForObjectCallback {
    using IsOperationPermissibleForObjectCallback::isOperationPermissibleForObjectImplementation;
    bool isOperationPermissibleForObjectImplementation(const osgUtil::Optimizer* optimizer, const osg::Node* node,
                                                       unsigned int option) const
    {
        if (option & osgUtil::Optimizer::MERGE_GEODES) {
            const osg::Group* group = node->asGroup();
            if (!group || !GeodesMayMerge(*group))
                return false;
        }
        // The Implementation form gives the optimizer's own answer; the form without that suffix
        // would call this guard again without end.
        return optimizer->isOperationPermissibleForObjectImplementation(node, option);
    }
};

}  // namespace

bool GeodesMayMerge(const osg::Group& group)
{
    for (unsigned int i = 0; i < group.getNumChildren(); ++i) {
        const osg::Node& child = *group.getChild(i);
        // The answer is for the whole group: one geode with a callback among a hundred keeps all
        // of them apart. Subclasses such as billboards do not count against it.
        if (typeid(child) == typeid(osg::Geode) && !GeodeMayMerge(child))
            return false;
    }
    return true;
}

void OptimizeMergingGeodes(osg::Node& root, bool flatten)
{
    // In the optimizer's own order, with its merge of geodes between the passes before it
    // and the geometry passes after: that merge asks the optimizer nothing when the
    // optimizer runs it.
    using osgUtil::Optimizer;
    const unsigned int geometryPasses = Optimizer::MAKE_FAST_GEOMETRY | Optimizer::MERGE_GEOMETRY;
    Optimizer optimizer;
    optimizer.setIsOperationPermissibleForObjectCallback(new GeodesMergeGuard);
    unsigned int firstPasses = Optimizer::DEFAULT_OPTIMIZATIONS & ~geometryPasses;
    if (!flatten)
        firstPasses &= ~Optimizer::FLATTEN_STATIC_TRANSFORMS;
    optimizer.optimize(&root, firstPasses);
    Optimizer::MergeGeodesVisitor merger(&optimizer);
    root.accept(merger);
    // Merging geometry works within a geode, so it gains from siblings merged first.
    optimizer.optimize(&root, Optimizer::DEFAULT_OPTIMIZATIONS & geometryPasses);
}
