#include "viewer/scene_toggles.h"

SceneToggles::SceneToggles(osg::StateSet* stateSet) : osgGA::StateSetManipulator(stateSet)
{
    setKeyEventToggleLighting('l');
    setKeyEventToggleBackfaceCulling('b');
    setKeyEventToggleTexturing('t');
    setKeyEventCyclePolygonMode('p');
    // The manipulator takes texturing to be off unless the state set says it is on; then
    // the first T would turn it "on" and change nothing.
    stateSet->setTextureMode(0, GL_TEXTURE_2D, osg::StateAttribute::ON);
}

bool SceneToggles::handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& actions)
{
    if (event.getEventType() == osgGA::GUIEventAdapter::KEYDOWN && event.getKey() == 'w') {
        cyclePolygonMode();
        return true;
    }
    return osgGA::StateSetManipulator::handle(event, actions);
}
