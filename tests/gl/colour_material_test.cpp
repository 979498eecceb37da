// A colour-tracking material applied in the viewer's context: it feeds the colour the
// desktop build's material feeds and switches colour tracking on, and the next material,
// tracking nothing, switches it off again. On desktop GL the scene graph's own material
// does all of it, which makes this test the reference the OpenGL ES 1 build is held to.
#include <gtest/gtest.h>
#include <osg/GL>
#include <osg/State>

#include "tests/gl/gl_context.h"
#include "tests/gl/viewer_context.h"
#include "scene/desktop_lighting.h"

namespace {

const osg::Vec4 ambient(0.1f, 0.2f, 0.3f, 1), diffuse(0.7f, 0.5f, 0.4f, 0.9f), specular(0.3f, 0.9f, 0.1f, 1),
    emission(0.6f, 0.1f, 0.8f, 1);

osg::ref_ptr<ColourTrackingMaterial> Tracking(osg::Material::ColorMode mode)
{
    osg::ref_ptr<osg::Material> material = new osg::Material;
    material->setColorMode(mode);
    material->setAmbient(osg::Material::FRONT_AND_BACK, ambient);
    material->setDiffuse(osg::Material::FRONT_AND_BACK, diffuse);
    material->setSpecular(osg::Material::FRONT_AND_BACK, specular);
    material->setEmission(osg::Material::FRONT_AND_BACK, emission);
    return new ColourTrackingMaterial(*material);
}

struct TrackingCase {
    osg::Material::ColorMode mode;
    osg::Vec4 colour;  // what the desktop's material feeds as the vertices' colour
};

TEST(ColourTrackingMaterial, FeedsTheDesktopsColourAndTheNextThatTracksNothingStopsTracking)
{
    GLContextForTest context(viewerProfile, viewerMajor, viewerMinor);
    ASSERT_TRUE(context.ok()) << context.error();
    osg::ref_ptr<osg::State> state = new osg::State;

    const TrackingCase cases[] = {
        {osg::Material::AMBIENT, ambient},
        {osg::Material::DIFFUSE, diffuse},
        {osg::Material::AMBIENT_AND_DIFFUSE, diffuse},
    };
    for (const TrackingCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "colour mode " << c.mode);
        glColor4f(0, 0, 0, 0);  // a left-over the material must replace
        Tracking(c.mode)->apply(*state);
        EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
        GLfloat current[4];
        glGetFloatv(GL_CURRENT_COLOR, current);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(current[i], c.colour[i], 1e-3f) << "component " << i;

        Tracking(osg::Material::OFF)->apply(*state);
        EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL)) << "still tracking after a material that tracks nothing";
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

}  // namespace
