#include "scene/triangulate_primitives.h"

#include <vector>

#include <osg/Geometry>
#include <osg/NodeVisitor>
#include <osg/PrimitiveSet>

namespace {

typedef std::vector<GLuint> Indices;

bool IsQuadOrPolygon(GLenum mode)
{
    return mode == GL_QUADS || mode == GL_QUAD_STRIP || mode == GL_POLYGON;
}

void AddTriangle(Indices& triangles, GLuint a, GLuint b, GLuint c)
{
    triangles.push_back(a);
    triangles.push_back(b);
    triangles.push_back(c);
}

// The triangles of one run of vertices drawn as MODE. GL takes a quad's flat colour from its
// last vertex, a quad strip's quad's from its fourth, a polygon's from its first: each
// triangle ends with that vertex, its others in the order around the quad or polygon.
void AddTriangles(GLenum mode, const Indices& run, Indices& triangles)
{
    const size_t n = run.size();
    if (mode == GL_QUADS) {
        for (size_t i = 0; i + 3 < n; i += 4) {
            AddTriangle(triangles, run[i], run[i + 1], run[i + 3]);
            AddTriangle(triangles, run[i + 1], run[i + 2], run[i + 3]);
        }
    } else if (mode == GL_QUAD_STRIP) {
        // Quad i goes round vertices 2i, 2i+1, 2i+3, 2i+2.
        for (size_t i = 0; i + 3 < n; i += 2) {
            AddTriangle(triangles, run[i], run[i + 1], run[i + 3]);
            AddTriangle(triangles, run[i + 2], run[i], run[i + 3]);
        }
    } else {
        for (size_t i = 1; i + 1 < n; ++i)
            AddTriangle(triangles, run[i], run[i + 1], run[0]);
    }
}

Indices Range(GLint first, GLsizei count)
{
    Indices run;
    for (GLsizei i = 0; i < count; ++i)
        run.push_back(static_cast<GLuint>(first + i));
    return run;
}

// The triangles of a primitive set, run by run; false for a kind of set it does not know
// (an indirect draw), which is left as it is.
bool TrianglesOf(const osg::PrimitiveSet& set, Indices& triangles)
{
    const GLenum mode = set.getMode();
    switch (set.getType()) {
    case osg::PrimitiveSet::DrawArrayLengthsPrimitiveType: {
        const osg::DrawArrayLengths& lengths = static_cast<const osg::DrawArrayLengths&>(set);
        GLint first = lengths.getFirst();
        for (osg::DrawArrayLengths::const_iterator length = lengths.begin(); length != lengths.end(); ++length) {
            AddTriangles(mode, Range(first, *length), triangles);
            first += *length;
        }
        return true;
    }
    case osg::PrimitiveSet::MultiDrawArraysPrimitiveType: {
        const osg::MultiDrawArrays& multi = static_cast<const osg::MultiDrawArrays&>(set);
        for (size_t i = 0; i < multi.getFirsts().size() && i < multi.getCounts().size(); ++i)
            AddTriangles(mode, Range(multi.getFirsts()[i], multi.getCounts()[i]), triangles);
        return true;
    }
    case osg::PrimitiveSet::DrawArraysPrimitiveType:
    case osg::PrimitiveSet::DrawElementsUBytePrimitiveType:
    case osg::PrimitiveSet::DrawElementsUShortPrimitiveType:
    case osg::PrimitiveSet::DrawElementsUIntPrimitiveType: {
        Indices run;
        for (unsigned int i = 0; i < set.getNumIndices(); ++i)
            run.push_back(set.index(i));
        AddTriangles(mode, run, triangles);
        return true;
    }
    default:
        return false;
    }
}

bool HasQuadsOrPolygons(const osg::Geometry& geometry)
{
    for (unsigned int i = 0; i < geometry.getNumPrimitiveSets(); ++i)
        if (IsQuadOrPolygon(geometry.getPrimitiveSet(i)->getMode()))
            return true;
    return false;
}

template <class DrawElements>
osg::PrimitiveSet* MakeTriangles(const Indices& triangles, int instances)
{
    DrawElements* set = new DrawElements(GL_TRIANGLES);
    set->reserve(triangles.size());
    for (size_t i = 0; i < triangles.size(); ++i)
        set->push_back(static_cast<typename DrawElements::value_type>(triangles[i]));
    set->setNumInstances(instances);
    return set;
}

class QuadsAndPolygons : public osg::NodeVisitor {
public:
    QuadsAndPolygons() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN), replaced(0) { setNodeMaskOverride(~0u); }

    virtual void apply(osg::Drawable& drawable)
    {
        osg::Geometry* geometry = drawable.asGeometry();
        if (!geometry || !HasQuadsOrPolygons(*geometry))
            return;
        // One colour or normal per quad or polygon, an old reader's way, becomes one per
        // vertex first: a triangle is no longer a primitive of the set.
        if (geometry->containsDeprecatedData())
            geometry->fixDeprecatedData();
        for (unsigned int i = 0; i < geometry->getNumPrimitiveSets(); ++i) {
            const osg::PrimitiveSet* set = geometry->getPrimitiveSet(i);
            Indices triangles;
            if (!IsQuadOrPolygon(set->getMode()) || !TrianglesOf(*set, triangles))
                continue;
            GLuint largest = 0;
            for (size_t t = 0; t < triangles.size(); ++t)
                if (triangles[t] > largest)
                    largest = triangles[t];
            osg::ref_ptr<osg::PrimitiveSet> replacement = largest <= 0xFFFF
                ? MakeTriangles<osg::DrawElementsUShort>(triangles, set->getNumInstances())
                : MakeTriangles<osg::DrawElementsUInt>(triangles, set->getNumInstances());
            replacement->setName(set->getName());
            geometry->setPrimitiveSet(i, replacement.get());
            ++replaced;
        }
    }

    unsigned int replaced;
};

}  // namespace

unsigned int TriangulateQuadsAndPolygons(osg::Node& node)
{
    QuadsAndPolygons visitor;
    node.accept(visitor);
    return visitor.replaced;
}
