// The next and the previous model's keys: each press asks the viewer, which knows the
// models, for the one after or before the model shown.
#pragma once

#include <osgGA/GUIEventHandler>

// Called with 1 for the next model, -1 for the previous.
typedef void (*ModelStep)(int step);

class ModelFlips : public osgGA::GUIEventHandler {
public:
    explicit ModelFlips(ModelStep step);
    bool handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& actions);

private:
    ModelStep step_;
};
