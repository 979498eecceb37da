// Letter controls work in either case: with Shift or Caps Lock a keyboard's letter keys
// arrive in upper case, and every handler after this one sees them in lower case.
#pragma once

#include <osgGA/GUIEventHandler>

class LetterCase : public osgGA::GUIEventHandler {
public:
    bool handle(osgGA::Event* event, osg::Object* object, osg::NodeVisitor* visitor);
};
