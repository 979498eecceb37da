/*
 * Holds the table that ties actions to keys and buttons, and answers lookups on it in both
 * directions. Lookups from key to action search every row of an action, while those from action to
 * key stop at its first row with keys, so the order of rows decides which key counts as first. The
 * text functions turn rows into words for display. Nothing here changes after start-up; each call
 * scans the constant tables afresh.
 */
#include "controls/bindings.h"

#include <cctype>
#include <cstddef>

typedef osgGA::GUIEventAdapter Key;

// The button the pads report as bit 7.
const char* const shiftButton = "Shift";

// In the order the help and the documents show them: the handheld's buttons, named by the
// key they send alone, then the keys of a keyboard alone.
const Binding bindings[] = {
    {ACTION_SHIFT, "Shift", UNSHIFTED, {0}},
    {ACTION_ORBIT, "pad", UNSHIFTED, {'8', '2', '4', '6'}},
    {ACTION_PAN, "pad", SHIFTED, {Key::KEY_Up, Key::KEY_Down, Key::KEY_Left, Key::KEY_Right}},
    {ACTION_ZOOM_IN, "+", UNSHIFTED, {'+'}},
    {ACTION_STEP_IN, "+", SHIFTED, {Key::KEY_Page_Up}},
    {ACTION_ZOOM_OUT, "-", UNSHIFTED, {'-'}},
    {ACTION_STEP_OUT, "-", SHIFTED, {Key::KEY_Page_Down}},
    {ACTION_HOME_VIEW, "Space", UNSHIFTED, {' '}},
    {ACTION_NEXT_MODEL, "Space", SHIFTED, {'g'}},
    {ACTION_LIGHTING, "L", UNSHIFTED, {'l'}},
    {ACTION_STATISTICS, "L", SHIFTED, {'f'}},
    {ACTION_TURNTABLE, "M", UNSHIFTED, {'m'}},
    {ACTION_BACK_FACES, "M", SHIFTED, {'b'}},
    {ACTION_POLYGONS, "P", UNSHIFTED, {'p'}},
    {ACTION_TEXTURES, "P", SHIFTED, {'t'}},
    {ACTION_HELP, "Tab", UNSHIFTED, {'\t'}},
    {ACTION_PREVIOUS_MODEL, "Tab", SHIFTED, {Key::KEY_Home}},
    {ACTION_SCREENSHOT, "Return", EITHER, {'\r'}},
    {ACTION_QUIT, "Escape", EITHER, {27}},
    {ACTION_STATISTICS, "", UNSHIFTED, {'s'}},
    {ACTION_POLYGONS, "", UNSHIFTED, {'w'}},
    {ACTION_HELP, "", UNSHIFTED, {'h'}},
};
const int bindingCount = sizeof bindings / sizeof bindings[0];

// In the order of the actions.
static const char* const actionNames[] = {
    "held, the buttons give their second key",
    "orbit",
    "pan",
    "zoom in",
    "step in",
    "zoom out",
    "step out",
    "home view",
    "next model",
    "lighting",
    "statistics",
    "turntable",
    "back faces",
    "polygons",
    "textures",
    "this help",
    "previous model",
    "screenshot",
    "quit",
};
// Stops the build when a name is missing or extra, as the array's size becomes -1. It checks the
// count alone: two names swapped still compile.
typedef char EveryActionNamed[sizeof actionNames / sizeof actionNames[0] == ACTION_COUNT ? 1 : -1];

const char* ActionName(Action action)
{
    return action >= 0 && action < ACTION_COUNT ? actionNames[action] : "";
}

std::string BindingButton(const Binding& binding)
{
    // EITHER rows also take the bare name, so Return shows as "Return", not "Shift + Return".
    if (binding.shift != SHIFTED)
        return binding.button;
    return std::string(shiftButton) + " + " + binding.button;
}

struct KeyWithName {
    int key;
    const char* name;
};

// The keys that type no character of their own, or a blank one.
static const KeyWithName namedKeys[] = {
    {' ', "Space"},
    {'\t', "Tab"},
    {'\r', "Return"},
    {27, "Escape"},
    {Key::KEY_Up, "Up"},
    {Key::KEY_Down, "Down"},
    {Key::KEY_Left, "Left"},
    {Key::KEY_Right, "Right"},
    {Key::KEY_Page_Up, "Page Up"},
    {Key::KEY_Page_Down, "Page Down"},
    {Key::KEY_Home, "Home"},
};

std::string KeyName(int key)
{
    for (std::size_t i = 0; i < sizeof namedKeys / sizeof namedKeys[0]; ++i)
        if (namedKeys[i].key == key)
            return namedKeys[i].name;
    // Printable ASCII above the space only, which also keeps the argument within what toupper
    // accepts: 'l' gives "L", '8' stays "8".
    if (key > ' ' && key <= '~')
        return std::string(1, static_cast<char>(std::toupper(key)));
    return "";
}

std::string BindingKeys(const Binding& binding)
{
    std::string names;
    // The bound on i matters as much as the 0: the orbit row fills all four places and has no 0
    // after its last key.
    for (int i = 0; i < MOST_KEYS_IN_BINDING && binding.keys[i]; ++i)
        names += (i ? " " : "") + KeyName(binding.keys[i]);
    return names;
}

int KeyPlace(Action action, int key)
{
    for (int i = 0; i < bindingCount; ++i) {
        if (bindings[i].action != action)
            continue;
        // Stops before comparing a 0, so key 0 matches no row, not even the shift button's.
        for (int j = 0; j < MOST_KEYS_IN_BINDING && bindings[i].keys[j]; ++j)
            if (bindings[i].keys[j] == key)
                return j;
    }
    return -1;
}

bool ActsOn(Action action, int key)
{
    return KeyPlace(action, key) >= 0;
}

int KeyAt(Action action, int place)
{
    for (int i = 0; i < bindingCount; ++i) {
        if (bindings[i].action != action || !bindings[i].keys[0])
            continue;
        for (int j = 0; j < MOST_KEYS_IN_BINDING && bindings[i].keys[j]; ++j)
            if (j == place)
                return bindings[i].keys[j];
        // Later rows are not tried: statistics has 'f' and then 's' in a row of its own, so place
        // 1 gives -1.
        return -1;
    }
    return -1;
}

int FirstKey(Action action)
{
    return KeyAt(action, 0);
}

osg::ref_ptr<Key> AsFirstKey(const Key& event, const Action actions[], int count)
{
    for (int i = 0; i < count; ++i) {
        const int first = FirstKey(actions[i]);
        // Compares keys, not places: 's' has place 0 in its own row, yet the first key of
        // statistics is 'f', so the event is rewritten to 'f'.
        if (event.getKey() != first && ActsOn(actions[i], event.getKey())) {
            // A copy, since the caller's event is const and other handlers may still read its real
            // key.
            osg::ref_ptr<Key> asFirst = new Key(event);
            asFirst->setKey(first);
            return asFirst;
        }
    }
    return NULL;
}
