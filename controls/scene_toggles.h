// The scene graph's own state toggles on the handheld's keys: L lighting, B back faces,
// T textures, P (and W, as in osgviewer) the polygon mode: filled, wireframe, points.
#pragma once

#include <osgGA/StateSetManipulator>

class SceneToggles : public osgGA::StateSetManipulator {
public:
    explicit SceneToggles(osg::StateSet* stateSet);
    bool handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& actions);
};
