/*
 * Checks that SkipUnreadFrameUniforms clears the active uniforms of a viewer's scene views when
 * the model has no program, and keeps or restores them when it has one. Each case builds a small
 * graph, puts a program at one place or nowhere, and compares UsesShaders and the uniform masks
 * with that choice.
 */
#include "viewer/frame_uniforms.h"

#include <gtest/gtest.h>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Group>
#include <osg/Program>
#include <osgUtil/SceneView>
#include <osgViewer/Renderer>

namespace {

// Gives -1 when the camera's renderer is not an osgViewer::Renderer, which the first ASSERT in the
// test then catches.
int ActiveUniforms(osgViewer::Viewer& viewer, unsigned int sceneView)
{
    auto* renderer = dynamic_cast<osgViewer::Renderer*>(viewer.getCamera()->getRenderer());
    return renderer ? renderer->getSceneView(sceneView)->getActiveUniforms() : -1;
}

}  // namespace

// The frame's uniforms stop only where no shader can read them: a program on the root, on a
// group deep down or on a drawable keeps them for both scene views.
TEST(FrameUniforms, StopOnlyWithoutShaders)
{
    enum Where { NOWHERE, ROOT, GROUP, DRAWABLE };
    struct Case {
        const char* name;
        Where program;
    };
    const Case cases[] = {
        {"fixed pipeline", NOWHERE}, {"program on the root", ROOT},
        {"program on an inner group", GROUP}, {"program on a drawable", DRAWABLE}};
    for (const Case& c : cases) {
        osg::ref_ptr<osg::Group> root = new osg::Group;
        osg::ref_ptr<osg::Group> inner = new osg::Group;
        osg::ref_ptr<osg::Geode> geode = new osg::Geode;
        osg::ref_ptr<osg::Geometry> drawable = new osg::Geometry;
        root->addChild(inner);
        inner->addChild(geode);
        geode->addDrawable(drawable);
        // Indexed by Where, so the order must follow the enum; the null entry belongs to NOWHERE
        // and is not dereferenced.
        osg::Node* holders[] = {nullptr, root.get(), inner.get(), drawable.get()};
        osg::Node* holder = holders[c.program];
        if (c.program != NOWHERE)
            holder->getOrCreateStateSet()->setAttributeAndModes(new osg::Program);
        EXPECT_EQ(UsesShaders(*root), c.program != NOWHERE) << c.name;

        osgViewer::Viewer viewer;
        viewer.setSceneData(root);
        const int before = ActiveUniforms(viewer, 0);
        ASSERT_EQ(before, osgUtil::SceneView::DEFAULT_UNIFORMS) << c.name;
        SkipUnreadFrameUniforms(viewer);
        const int expected = c.program == NOWHERE ? 0 : before;
        EXPECT_EQ(ActiveUniforms(viewer, 0), expected) << c.name;
        // The renderer has two scene views, so a change to the first alone would go unnoticed
        // without this check.
        EXPECT_EQ(ActiveUniforms(viewer, 1), expected) << c.name;

        // A model with shaders shown after it has them all again.
        osg::ref_ptr<osg::Group> next = new osg::Group;
        next->getOrCreateStateSet()->setAttributeAndModes(new osg::Program);
        viewer.setSceneData(next);
        // After the fixed pipeline case both masks are 0 at this point, so the call has to set
        // them again and not merely leave them alone.
        SkipUnreadFrameUniforms(viewer);
        EXPECT_EQ(ActiveUniforms(viewer, 0), before) << c.name << ", then a model with shaders";
        EXPECT_EQ(ActiveUniforms(viewer, 1), before) << c.name << ", then a model with shaders";
    }
}
