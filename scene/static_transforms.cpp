/*
 * Walks the graph and changes variance from UNSPECIFIED to STATIC on transforms that have a
 * relative frame and no callback, counting them.
 */
#include "scene/static_transforms.h"

#include <osg/NodeVisitor>
#include <osg/Transform>

namespace {

class StaticTransformMarker : public osg::NodeVisitor {
public:
    StaticTransformMarker() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN), marked(0) {}

    void apply(osg::Transform& transform)
    {
        // A variance set beforehand is respected, and a transform reached through two parents
        // counts once, being STATIC by the second visit.
        if (transform.getDataVariance() == osg::Object::UNSPECIFIED && !transform.getUpdateCallback() &&
            !transform.getEventCallback() && !transform.getCullCallback() &&
            transform.getReferenceFrame() == osg::Transform::RELATIVE_RF) {
            transform.setDataVariance(osg::Object::STATIC);
            marked += 1;
        }
        traverse(transform);
    }

    int marked;
};

}  // namespace

int MarkStaticTransforms(osg::Node& root)
{
    StaticTransformMarker marker;
    root.accept(marker);
    return marker.marked;
}
