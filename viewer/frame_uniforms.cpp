/*
 * Switches the per-frame uniforms of the main camera's scene views on or off, after a visitor has
 * searched the scene for a shader program. Without a scene or an osgViewer renderer it changes
 * nothing.
 */
#include "viewer/frame_uniforms.h"

#include <osg/NodeVisitor>
#include <osg/StateSet>
#include <osgUtil/SceneView>
#include <osgViewer/Renderer>

namespace {

class ShaderFinder : public osg::NodeVisitor {
public:
    // All children, so that a program under a child not shown at the moment, as below a switch, is
    // found too.
    ShaderFinder() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN), found(false) {}

    void apply(osg::Node& node)
    {
        const osg::StateSet* state = node.getStateSet();
        if (state && state->getAttribute(osg::StateAttribute::PROGRAM))
            found = true;
        if (!found)
            traverse(node);
    }

    bool found;
};

}  // namespace

bool UsesShaders(osg::Node& root)
{
    ShaderFinder finder;
    root.accept(finder);
    return finder.found;
}

void SkipUnreadFrameUniforms(osgViewer::Viewer& viewer)
{
    osg::Node* scene = viewer.getSceneData();
    osgViewer::Renderer* renderer = dynamic_cast<osgViewer::Renderer*>(viewer.getCamera()->getRenderer());
    if (!scene || !renderer)
        return;
    const int uniforms = UsesShaders(*scene) ? osgUtil::SceneView::DEFAULT_UNIFORMS : 0;
    // The renderer has two scene views and may draw with either, so both get the same setting.
    for (unsigned int i = 0; i < 2; ++i)
        if (osgUtil::SceneView* view = renderer->getSceneView(i))
            view->setActiveUniforms(uniforms);
}
