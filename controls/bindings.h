// The viewer's controls in one table: each row an action, the keys that give it and the
// handheld's button that sends those keys. Every handler of controls/ takes its keys from
// here by action, as the scene graph's own handlers hold theirs in members; the help on the
// screen and --help are made of it, and tests hold the button reader (hw/buttons.cpp), the
// README's and the bundle's tables and the end-to-end tests to it.
#pragma once

#include <string>

#include <osgGA/GUIEventAdapter>

enum Action {
    ACTION_SHIFT,  // the shift button itself
    ACTION_ORBIT,
    ACTION_PAN,
    ACTION_ZOOM_IN,
    ACTION_STEP_IN,
    ACTION_ZOOM_OUT,
    ACTION_STEP_OUT,
    ACTION_HOME_VIEW,
    ACTION_NEXT_MODEL,
    ACTION_LIGHTING,
    ACTION_STATISTICS,
    ACTION_TURNTABLE,
    ACTION_BACK_FACES,
    ACTION_POLYGONS,
    ACTION_TEXTURES,
    ACTION_HELP,
    ACTION_PREVIOUS_MODEL,
    ACTION_SCREENSHOT,
    ACTION_QUIT,
    ACTION_COUNT
};

enum BindingShift {
    UNSHIFTED,  // the button pressed alone
    SHIFTED,    // pressed while the shift button is held
    EITHER      // the same key either way
};

enum { MOST_KEYS_IN_BINDING = 4 };

struct Binding {
    Action action;
    const char* button;  // the handheld's button, named by the key it sends alone; "" for a keyboard's key alone
    BindingShift shift;
    // The keys as the viewer receives them (the character a key types, letters in lower
    // case, or the scene graph's symbol for a key that types none), one for each of the
    // button's directions; 0 after the last. A move's direction is its key's place.
    int keys[MOST_KEYS_IN_BINDING];
};

extern const char* const shiftButton;  // the button that shifts the others
extern const Binding bindings[];
extern const int bindingCount;

// What the action does, as the help says it: "orbit", "home view", ...
const char* ActionName(Action action);
// "Shift + pad" for a shifted binding, "pad" otherwise.
std::string BindingButton(const Binding& binding);
// The binding's keys as a keyboard names them, one after another: "8 2 4 6", "Page Up".
std::string BindingKeys(const Binding& binding);
// A key as a keyboard names it: "L", "8", "+", "Space", "Page Up", ...
std::string KeyName(int key);

// The key's place among the keys of a row of the action (0 for a row's first key), or -1
// when no row of the action has the key.
int KeyPlace(Action action, int key);
bool ActsOn(Action action, int key);
// The key at that place of the action's first row with keys (a move's direction), or -1
// when it has none there.
int KeyAt(Action action, int place);
int FirstKey(Action action);  // KeyAt(action, 0)

// For a handler of the scene graph's, which holds one key an action: the event with the key
// it holds for its action when the table gives the event's key to one of the actions but
// is not that action's first key; otherwise null, and the event is as the handler wants it.
osg::ref_ptr<osgGA::GUIEventAdapter> AsFirstKey(const osgGA::GUIEventAdapter& event, const Action actions[], int count);
