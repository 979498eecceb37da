/*
 * Walks the graph below a node until it meets a transform or a normal whose length is off one,
 * then switches GL_NORMALIZE on in that node's state set, from which everything below inherits it.
 * The visitor's flag carries the answer: once it is set, transforms are no longer entered and
 * drawables return at once.
 */
#include "scene/unit_normals.h"

#include <cmath>

#include <osg/Array>
#include <osg/Geometry>
#include <osg/NodeVisitor>
#include <osg/StateSet>
#include <osg/Transform>

namespace {

const double tolerance = 0.01;

// A zero normal passes, since normalizing could not give it a length. 1.005 is within the
// tolerance, 1.02 is off.
bool OffUnit(double length)
{
    return length > 0 && std::fabs(length - 1) > tolerance;
}

// The cast is unchecked: the caller must have matched Vec3Array to the array's getType.
template <class Vec3Array>
bool HasOffUnit(const osg::Array& array)
{
    const Vec3Array& normals = static_cast<const Vec3Array&>(array);
    for (typename Vec3Array::const_iterator normal = normals.begin(); normal != normals.end(); ++normal)
        if (OffUnit(normal->length()))
            return true;
    return false;
}

class OffUnitNormals : public osg::NodeVisitor {
public:
    OffUnitNormals() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN), found(false) { setNodeMaskOverride(~0u); }

    virtual void apply(osg::Transform& transform)
    {
        osg::Matrix matrix;
        // The matrix starts as identity, so this transform is measured alone: a scale by 2 above
        // one by 0.5 counts, though the two cancel.
        transform.computeLocalToWorldMatrix(matrix, this);
        // The rows of the scene graph's matrices are the images of the axes.
        for (int row = 0; row < 3 && !found; ++row)
            found = OffUnit(osg::Vec3d(matrix(row, 0), matrix(row, 1), matrix(row, 2)).length());
        if (!found)
            traverse(transform);
    }
    virtual void apply(osg::Drawable& drawable)
    {
        const osg::Geometry* geometry = drawable.asGeometry();
        const osg::Array* normals = geometry ? geometry->getNormalArray() : 0;
        if (!normals || found)
            return;
        if (normals->getType() == osg::Array::Vec3ArrayType)
            found = HasOffUnit<osg::Vec3Array>(*normals);
        else if (normals->getType() == osg::Array::Vec3dArrayType)
            found = HasOffUnit<osg::Vec3dArray>(*normals);
    }

    bool found;
};

}  // namespace

bool NormalizeWhereNeeded(osg::Node& node)
{
    OffUnitNormals visitor;
    node.accept(visitor);
    if (visitor.found)
        node.getOrCreateStateSet()->setMode(GL_NORMALIZE, osg::StateAttribute::ON);
    return visitor.found;
}
