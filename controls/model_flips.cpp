/*
 * Turns matching key presses into calls of a plain function, leaving other events unhandled.
 */
#include "controls/model_flips.h"

#include "controls/bindings.h"

// STEP must not be NULL: handle() calls it unchecked.
ModelFlips::ModelFlips(ModelStep step) : step_(step)
{
}

bool ModelFlips::handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter&)
{
    if (event.getEventType() != osgGA::GUIEventAdapter::KEYDOWN)
        return false;
    if (ActsOn(ACTION_NEXT_MODEL, event.getKey()))
        step_(1);
    else if (ActsOn(ACTION_PREVIOUS_MODEL, event.getKey()))
        step_(-1);
    else
        return false;
    return true;
}
