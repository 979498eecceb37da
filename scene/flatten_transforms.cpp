#include "scene/flatten_transforms.h"

#include <cstring>
#include <set>
#include <typeinfo>

#include <osg/Billboard>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Group>
#include <osg/LOD>
#include <osg/MatrixTransform>
#include <osg/NodeVisitor>
#include <osg/PositionAttitudeTransform>
#include <osg/ProxyNode>
#include <osgUtil/TransformAttributeFunctor>

namespace {

// Something of its own beyond its place in the graph: a callback, a bound, a variance that
// says it changes.
bool Unusual(const osg::Node& node)
{
    return node.getUpdateCallback() || node.getEventCallback() || node.getCullCallback() ||
           node.getComputeBoundingSphereCallback() || node.getInitialBound().valid() ||
           node.getDataVariance() == osg::Object::DYNAMIC;
}

bool IsVec3(const osg::Array* array)
{
    return array->getType() == osg::Array::Vec3ArrayType || array->getType() == osg::Array::Vec3dArrayType;
}

// A geometry of this part alone, whose vertices and normals the optimizer would transform.
bool PlainGeometry(const osg::Drawable& drawable)
{
    if (typeid(drawable) != typeid(osg::Geometry) || drawable.getNumParents() != 1 || Unusual(drawable) ||
        drawable.getDrawCallback() || drawable.getComputeBoundingBoxCallback() || drawable.getInitialBound().valid())
        return false;
    const osg::Geometry& geometry = static_cast<const osg::Geometry&>(drawable);
    return geometry.getVertexArray() && IsVec3(geometry.getVertexArray()) &&
           (!geometry.getNormalArray() || IsVec3(geometry.getNormalArray()));
}

bool PlainGeode(const osg::Node& node)
{
    if (typeid(node) != typeid(osg::Geode) || node.getNumParents() != 1 || Unusual(node))
        return false;
    const osg::Geode& geode = static_cast<const osg::Geode&>(node);
    for (unsigned int i = 0; i < geode.getNumDrawables(); ++i)
        if (!PlainGeometry(*geode.getDrawable(i)))
            return false;
    return true;
}

// A static transform of one parent over plain geodes with some geometry in them: the
// optimizer flattens it by itself, and nothing else sees its matrix.
bool PlainTransform(const osg::Node& node)
{
    if ((typeid(node) != typeid(osg::MatrixTransform) && typeid(node) != typeid(osg::PositionAttitudeTransform)) ||
        node.getNumParents() != 1 || Unusual(node) || node.getDataVariance() != osg::Object::STATIC ||
        node.getNodeMask() != ~0u)
        return false;
    const osg::Transform& transform = *node.asTransform();
    if (transform.getReferenceFrame() != osg::Transform::RELATIVE_RF || transform.getNumChildren() == 0)
        return false;
    unsigned int drawables = 0;
    for (unsigned int i = 0; i < transform.getNumChildren(); ++i) {
        if (!PlainGeode(*transform.getChild(i)))
            return false;
        drawables += transform.getChild(i)->asGeode()->getNumDrawables();
    }
    return drawables > 0;
}

// Parents whose children are plain positions: a switch, a sequence or a level of detail
// keeps a value per child, and is left to the optimizer.
bool PlainParent(const osg::Group& group)
{
    return typeid(group) == typeid(osg::Group) || typeid(group) == typeid(osg::MatrixTransform) ||
           typeid(group) == typeid(osg::PositionAttitudeTransform);
}

// An array shared with another geometry is copied first, as the optimizer does, so that
// the other's is never transformed twice.
void OwnArrays(osg::Geometry& geometry)
{
    if (geometry.getVertexArray()->referenceCount() > 1)
        geometry.setVertexArray(static_cast<osg::Array*>(geometry.getVertexArray()->clone(osg::CopyOp::DEEP_COPY_ALL)));
    if (geometry.getNormalArray() && geometry.getNormalArray()->referenceCount() > 1)
        geometry.setNormalArray(static_cast<osg::Array*>(geometry.getNormalArray()->clone(osg::CopyOp::DEEP_COPY_ALL)));
}

// The transform's matrix applied to its geometry, and what the optimizer leaves in its
// place: a group of the same name and state, or its one child when that group would be
// taken out as redundant.
osg::ref_ptr<osg::Node> Flatten(osg::Transform& transform)
{
    osg::Matrix matrix;
    transform.computeLocalToWorldMatrix(matrix, NULL);
    osgUtil::TransformAttributeFunctor transformer(matrix);
    for (unsigned int i = 0; i < transform.getNumChildren(); ++i) {
        osg::Geode& geode = *transform.getChild(i)->asGeode();
        for (unsigned int d = 0; d < geode.getNumDrawables(); ++d) {
            osg::Geometry& geometry = *geode.getDrawable(d)->asGeometry();
            OwnArrays(geometry);
            geometry.accept(transformer);
            geometry.getVertexArray()->dirty();
            if (geometry.getNormalArray())
                geometry.getNormalArray()->dirty();
            geometry.dirtyBound();
        }
    }
    if (transform.getNumChildren() == 1 && transform.getName().empty() && !transform.getStateSet() &&
        !transform.getUserDataContainer())
        return transform.getChild(0);
    osg::ref_ptr<osg::Group> group = new osg::Group;
    group->setName(transform.getName());
    group->setDataVariance(osg::Object::STATIC);
    group->setStateSet(transform.getStateSet());
    group->setUserDataContainer(transform.getUserDataContainer());
    for (unsigned int i = 0; i < transform.getNumChildren(); ++i)
        group->addChild(transform.getChild(i));
    return group;
}

// Lowest first, so that a transform over a flattened one may be plain in turn. A group of
// more than one parent is gone through once; so, then, is every group.
int FlattenUnder(osg::Group& group, std::set<osg::Group*>& seen)
{
    if (group.getNumParents() > 1 && !seen.insert(&group).second)
        return 0;
    int flattened = 0;
    for (unsigned int i = 0; i < group.getNumChildren(); ++i) {
        osg::Group* child = group.getChild(i)->asGroup();
        if (child && !child->asGeode())
            flattened += FlattenUnder(*child, seen);
        if (child && PlainParent(group) && PlainTransform(*child)) {
            // Held: the transform goes from the graph as its place is given away.
            osg::ref_ptr<osg::Transform> transform = child->asTransform();
            group.setChild(i, Flatten(*transform).get());
            flattened += 1;
        }
    }
    return flattened;
}

}  // namespace

int FlattenPlainTransforms(osg::Node& root)
{
    osg::Group* group = root.asGroup();
    if (!group)
        return 0;
    std::set<osg::Group*> seen;
    return FlattenUnder(*group, seen);
}

namespace {

// Goes through a graph for what the optimizer's flattening would still see to: a transform,
// anything it treats apart (levels of detail, billboards, proxies, light points), geometry
// it could not transform, an array shared by two drawables. Without them, it would only
// pass each drawable's vertices and normals through the identity, normalizing the normals.
class FlatteningLeft : public osg::NodeVisitor {
public:
    // Hidden nodes too, as the optimizer sees them.
    FlatteningLeft() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN), identity(osg::Matrix::identity()), left(false)
    {
        setNodeMaskOverride(~0u);
    }

    void apply(osg::Node& node)
    {
        if (strcmp(node.className(), "LightPointNode") == 0)
            left = true;
        else
            traverse(node);
    }
    void apply(osg::Transform&) { left = true; }
    void apply(osg::LOD&) { left = true; }
    void apply(osg::Billboard&) { left = true; }
    void apply(osg::ProxyNode&) { left = true; }
    void apply(osg::Drawable& drawable)
    {
        osg::Geometry* geometry = drawable.asGeometry();
        if (!geometry || !geometry->supports(identity) ||
            (geometry->getVertexArray() && geometry->getVertexArray()->referenceCount() > 1) ||
            (geometry->getNormalArray() && geometry->getNormalArray()->referenceCount() > 1))
            left = true;
        else
            geometries.insert(geometry);
    }

    osgUtil::TransformAttributeFunctor identity;
    bool left;
    std::set<osg::Geometry*> geometries;
};

template <class Vec3Array>
void Normalize(osg::Array& array, osgUtil::TransformAttributeFunctor& identity)
{
    Vec3Array& normals = static_cast<Vec3Array&>(array);
    if (!normals.empty())
        identity.apply(osg::Drawable::NORMALS, normals.size(), &normals.asVector()[0]);
}

}  // namespace

bool FinishFlattening(osg::Node& root)
{
    FlatteningLeft finder;
    root.accept(finder);
    if (finder.left)
        return false;
    // The optimizer takes only geometry under a group to the root through the identity; a
    // geode at the root keeps its normals as they are.
    if (root.asGeode() || root.asDrawable())
        return true;
    for (std::set<osg::Geometry*>::const_iterator each = finder.geometries.begin(); each != finder.geometries.end();
         ++each) {
        osg::Geometry* geometry = *each;
        osg::Array* normals = geometry->getNormalArray();
        if (!normals)
            continue;
        if (normals->getType() == osg::Array::Vec3ArrayType)
            Normalize<osg::Vec3Array>(*normals, finder.identity);
        else if (normals->getType() == osg::Array::Vec3dArrayType)
            Normalize<osg::Vec3dArray>(*normals, finder.identity);
        else
            continue;
        normals->dirty();
    }
    return true;
}
