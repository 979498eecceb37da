// Small models for the tests: a geometry of given corners, a triangle, a geode to hold them.
#pragma once

#include <vector>

#include <osg/Geode>
#include <osg/Geometry>

// A geometry of CORNERS drawn once for each of MODES: each primitive set takes every corner.
osg::ref_ptr<osg::Geometry> Drawing(const std::vector<osg::Vec3>& corners, const std::vector<GLenum>& modes);

// The triangle A B C.
osg::ref_ptr<osg::Geometry> Triangle(const osg::Vec3& a, const osg::Vec3& b, const osg::Vec3& c);

// A geode that holds DRAWABLE.
osg::ref_ptr<osg::Geode> GeodeOf(osg::Drawable* drawable);
