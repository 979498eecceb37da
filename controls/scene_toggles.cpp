#include "controls/scene_toggles.h"

#include <osg/GL>

// OpenGL ES 1 has no polygon modes: there P and W change nothing.
#ifdef OSG_GLES1_AVAILABLE
static const bool polygonModes = false;
#else
static const bool polygonModes = true;
#endif

SceneToggles::SceneToggles(osg::StateSet* stateSet) : osgGA::StateSetManipulator(stateSet)
{
    setKeyEventToggleLighting('l');
    setKeyEventToggleBackfaceCulling('b');
    setKeyEventToggleTexturing('t');
    setKeyEventCyclePolygonMode(polygonModes ? 'p' : -1);
    // The manipulator takes texturing to be off unless the state set says it is on; then
    // the first T would turn it "on" and change nothing.
    stateSet->setTextureMode(0, GL_TEXTURE_2D, osg::StateAttribute::ON);
}

bool SceneToggles::handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& actions)
{
    if (event.getEventType() == osgGA::GUIEventAdapter::KEYDOWN && event.getKey() == 'w') {
        if (polygonModes)
            cyclePolygonMode();
        return true;
    }
    return osgGA::StateSetManipulator::handle(event, actions);
}
