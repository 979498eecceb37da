#include "controls/scene_toggles.h"

#include <osg/GL>

#include "controls/bindings.h"

// OpenGL ES 1 has no polygon modes: there the polygons' keys change nothing.
#ifdef OSG_GLES1_AVAILABLE
static const bool polygonModes = false;
#else
static const bool polygonModes = true;
#endif

// The manipulator's own actions, each of which it takes on one key.
static const Action toggles[] = {ACTION_LIGHTING, ACTION_BACK_FACES, ACTION_TEXTURES, ACTION_POLYGONS};

SceneToggles::SceneToggles(osg::StateSet* stateSet) : osgGA::StateSetManipulator(stateSet)
{
    setKeyEventToggleLighting(FirstKey(ACTION_LIGHTING));
    setKeyEventToggleBackfaceCulling(FirstKey(ACTION_BACK_FACES));
    setKeyEventToggleTexturing(FirstKey(ACTION_TEXTURES));
    setKeyEventCyclePolygonMode(polygonModes ? FirstKey(ACTION_POLYGONS) : -1);
    // The manipulator takes texturing to be off unless the state set says it is on; then
    // the first T would turn it "on" and change nothing.
    stateSet->setTextureMode(0, GL_TEXTURE_2D, osg::StateAttribute::ON);
}

bool SceneToggles::handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& actions)
{
    if (event.getEventType() == osgGA::GUIEventAdapter::KEYDOWN) {
        const osg::ref_ptr<osgGA::GUIEventAdapter> asFirst =
            AsFirstKey(event, toggles, sizeof toggles / sizeof toggles[0]);
        if (asFirst)
            return osgGA::StateSetManipulator::handle(*asFirst, actions);
    }
    return osgGA::StateSetManipulator::handle(event, actions);
}
