/*
 * Builds small geometries in layers: a triangle is a drawing of three corners in one mode, and a
 * geode wraps whatever drawable it is given.
 */
#include "tests/support/models.h"

osg::ref_ptr<osg::Geometry> Drawing(const std::vector<osg::Vec3>& corners, const std::vector<GLenum>& modes)
{
    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    geometry->setVertexArray(new osg::Vec3Array(corners.begin(), corners.end()));
    // The sets share one vertex array: three corners with two modes give two sets of three
    // vertices.
    for (GLenum mode : modes)
        geometry->addPrimitiveSet(new osg::DrawArrays(mode, 0, static_cast<GLsizei>(corners.size())));
    return geometry;
}

osg::ref_ptr<osg::Geometry> Triangle(const osg::Vec3& a, const osg::Vec3& b, const osg::Vec3& c)
{
    return Drawing({a, b, c}, {GL_TRIANGLES});
}

osg::ref_ptr<osg::Geode> GeodeOf(osg::Drawable* drawable)
{
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->addDrawable(drawable);
    return geode;
}
