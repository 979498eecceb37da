#include "scene/primitive_modes.h"

#include <osg/Geometry>
#include <osg/NodeVisitor>

namespace {

// GL_POINTS up to GL_PATCHES: the primitives of every GL the scene graph draws with.
const GLenum lastPrimitiveMode = 0x000E;

struct UnknownPrimitives : osg::NodeVisitor {
    UnknownPrimitives() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN), dropped(0) {}
    void apply(osg::Drawable& drawable)
    {
        osg::Geometry* geometry = drawable.asGeometry();
        if (!geometry)
            return;
        // Without vertices a primitive set draws nothing, whatever its mode says: the reader
        // leaves such a set's mode to chance, a valid mode or not.
        const osg::Array* vertices = geometry->getVertexArray();
        const bool noVertices = !vertices || vertices->getNumElements() == 0;
        for (unsigned int i = geometry->getNumPrimitiveSets(); i-- > 0;) {
            if (noVertices || geometry->getPrimitiveSet(i)->getMode() > lastPrimitiveMode) {
                geometry->removePrimitiveSet(i);
                ++dropped;
            }
        }
    }
    unsigned int dropped;
};

}  // namespace

unsigned int DropUnknownPrimitives(osg::Node& node)
{
    UnknownPrimitives visitor;
    node.accept(visitor);
    return visitor.dropped;
}
