// The viewer's controls in one table: the handheld's button that gives each one, the key
// that gives it on a keyboard, and what the viewer does. The help on the screen and
// --help are made from it; a test holds the button reader and the documents to it.
#pragma once

#include <string>

#include <SDL_scancode.h>

enum BindingShift {
    UNSHIFTED,  // the button pressed alone
    SHIFTED,    // pressed while the shift button is held
    EITHER      // the same key either way
};

struct Binding {
    const char* button;    // the handheld's button as its user knows it; "" for a keyboard's key alone
    BindingShift shift;
    SDL_Scancode keys[4];  // the keys it sends, one for each of its buttons; SDL_SCANCODE_UNKNOWN after
    const char* key;       // those keys as a keyboard names them
    const char* action;    // what the viewer does; NULL for nothing
};

extern const char* const shiftButton;  // the button that shifts the others
extern const Binding bindings[];
extern const int bindingCount;

// "Shift + pad" for a shifted binding, "pad" otherwise.
std::string BindingButton(const Binding& binding);
// The action, or "nothing".
const char* BindingAction(const Binding& binding);
