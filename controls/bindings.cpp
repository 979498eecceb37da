#include "controls/bindings.h"

#include <cstddef>

// The button the pads report as bit 7.
const char* const shiftButton = "Shift";

// In the order the help and the documents show them: the handheld's buttons, named by the
// key they send alone, then the keys of a keyboard alone. The handlers that act on these
// keys are the rest of controls/.
const Binding bindings[] = {
    {"Shift", UNSHIFTED, {}, "", "held, the buttons give their second key"},
    {"pad", UNSHIFTED, {SDL_SCANCODE_KP_8, SDL_SCANCODE_KP_2, SDL_SCANCODE_KP_4, SDL_SCANCODE_KP_6}, "8 2 4 6", "orbit"},
    {"pad", SHIFTED, {SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT}, "Up Down Left Right", "pan"},
    {"+", UNSHIFTED, {SDL_SCANCODE_KP_PLUS}, "+", "zoom in"},
    {"+", SHIFTED, {SDL_SCANCODE_PAGEUP}, "Page Up", "step in"},
    {"-", UNSHIFTED, {SDL_SCANCODE_KP_MINUS}, "-", "zoom out"},
    {"-", SHIFTED, {SDL_SCANCODE_PAGEDOWN}, "Page Down", "step out"},
    {"Space", UNSHIFTED, {SDL_SCANCODE_SPACE}, "Space", "home view"},
    {"Space", SHIFTED, {SDL_SCANCODE_G}, "G", NULL},
    {"L", UNSHIFTED, {SDL_SCANCODE_L}, "L", "lighting"},
    {"L", SHIFTED, {SDL_SCANCODE_F}, "F", "statistics"},
    {"M", UNSHIFTED, {SDL_SCANCODE_M}, "M", "turntable"},
    {"M", SHIFTED, {SDL_SCANCODE_B}, "B", "back faces"},
    {"P", UNSHIFTED, {SDL_SCANCODE_P}, "P", "polygons"},
    {"P", SHIFTED, {SDL_SCANCODE_T}, "T", "textures"},
    {"Tab", UNSHIFTED, {SDL_SCANCODE_TAB}, "Tab", "this help"},
    {"Tab", SHIFTED, {SDL_SCANCODE_HOME}, "Home", "home view"},
    {"Return", EITHER, {SDL_SCANCODE_RETURN}, "Return", "screenshot"},
    {"Escape", EITHER, {SDL_SCANCODE_ESCAPE}, "Escape", "quit"},
    {"", UNSHIFTED, {SDL_SCANCODE_S}, "S", "statistics"},
    {"", UNSHIFTED, {SDL_SCANCODE_W}, "W", "polygons"},
    {"", UNSHIFTED, {SDL_SCANCODE_H}, "H", "this help"},
};
const int bindingCount = sizeof bindings / sizeof bindings[0];

std::string BindingButton(const Binding& binding)
{
    if (binding.shift != SHIFTED)
        return binding.button;
    return std::string(shiftButton) + " + " + binding.button;
}

const char* BindingAction(const Binding& binding)
{
    return binding.action ? binding.action : "nothing";
}
