// The scene graph's own state toggles (lighting, back faces, textures, the polygon mode:
// filled, wireframe, points) on the keys the table of bindings gives them.
#pragma once

#include <osgGA/StateSetManipulator>

class SceneToggles : public osgGA::StateSetManipulator {
public:
    explicit SceneToggles(osg::StateSet* stateSet);
    bool handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& actions);
};
