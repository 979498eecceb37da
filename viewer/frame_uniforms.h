// Every frame the scene graph library sets seven uniforms for shaders (osg_FrameTime,
// osg_ViewMatrix and the like) on the main camera's scene views, and pushes them with the
// camera's state onto every drawable's. Only a shader program can read them: a model drawn
// by the fixed pipeline alone never does.
#pragma once

#include <osg/Node>
#include <osgViewer/Viewer>

// Whether a state set anywhere under root holds a shader program.
bool UsesShaders(osg::Node& root);

// Stops the frame's uniforms of the viewer's main camera when its scene uses no shaders,
// and sets them going again when it does (a model shown in place of another).
void SkipUnreadFrameUniforms(osgViewer::Viewer& viewer);
