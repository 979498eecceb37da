/*
 * Rewrites the key inside the event itself, on release as well as press, and returns false so that
 * the event travels on.
 */
#include "controls/letter_case.h"

bool LetterCase::handle(osgGA::Event* event, osg::Object*, osg::NodeVisitor*)
{
    osgGA::GUIEventAdapter* key = event->asGUIEventAdapter();
    if (key && (key->getEventType() == osgGA::GUIEventAdapter::KEYDOWN ||
                key->getEventType() == osgGA::GUIEventAdapter::KEYUP)) {
        const int symbol = key->getKey();
        if (symbol >= 'A' && symbol <= 'Z')
            key->setKey(symbol - 'A' + 'a');
    }
    return false;
}
