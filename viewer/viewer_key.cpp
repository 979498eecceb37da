/*
 * Turns an SDL key record into the integer key code that osgGA expects, or 0 when nothing matches.
 * A printable symbol is taken as it stands; any other record is resolved by scancode, first
 * through a table and then by letter and digit ranges. Shift or Caps Lock is applied last, and
 * only to letters.
 */
#include <cctype>
#include <cstddef>

#include <osgGA/GUIEventAdapter>

#include "viewer/translate_event.h"

// The adapter's class scope holds its KeySymbol values.
typedef osgGA::GUIEventAdapter Key;

struct ScancodeKey {
    SDL_Scancode scancode;
    int key;
};

// Keys named by scancode alone. SDL's own key symbols for these carry bit 30, exactly as
// the button reader's records do, so both arrive here.
static const ScancodeKey scancodeKeys[] = {
    {SDL_SCANCODE_RETURN, '\r'},
    {SDL_SCANCODE_ESCAPE, 27},
    {SDL_SCANCODE_BACKSPACE, '\b'},
    {SDL_SCANCODE_TAB, '\t'},
    {SDL_SCANCODE_SPACE, ' '},
    {SDL_SCANCODE_KP_DIVIDE, '/'},
    {SDL_SCANCODE_KP_MULTIPLY, '*'},
    {SDL_SCANCODE_KP_MINUS, '-'},
    {SDL_SCANCODE_KP_PLUS, '+'},
    {SDL_SCANCODE_KP_ENTER, '\r'},
    {SDL_SCANCODE_KP_1, '1'},
    {SDL_SCANCODE_KP_2, '2'},
    {SDL_SCANCODE_KP_3, '3'},
    {SDL_SCANCODE_KP_4, '4'},
    {SDL_SCANCODE_KP_5, '5'},
    {SDL_SCANCODE_KP_6, '6'},
    {SDL_SCANCODE_KP_7, '7'},
    {SDL_SCANCODE_KP_8, '8'},
    {SDL_SCANCODE_KP_9, '9'},
    {SDL_SCANCODE_KP_0, '0'},
    {SDL_SCANCODE_KP_PERIOD, '.'},
    {SDL_SCANCODE_KP_EQUALS, '='},
    {SDL_SCANCODE_UP, Key::KEY_Up},
    {SDL_SCANCODE_DOWN, Key::KEY_Down},
    {SDL_SCANCODE_LEFT, Key::KEY_Left},
    {SDL_SCANCODE_RIGHT, Key::KEY_Right},
    {SDL_SCANCODE_HOME, Key::KEY_Home},
    {SDL_SCANCODE_END, Key::KEY_End},
    {SDL_SCANCODE_PAGEUP, Key::KEY_Page_Up},
    {SDL_SCANCODE_PAGEDOWN, Key::KEY_Page_Down},
    {SDL_SCANCODE_INSERT, Key::KEY_Insert},
    {SDL_SCANCODE_DELETE, Key::KEY_Delete},
    {SDL_SCANCODE_PAUSE, Key::KEY_Pause},
    {SDL_SCANCODE_PRINTSCREEN, Key::KEY_Print},
    {SDL_SCANCODE_F1, Key::KEY_F1},
    {SDL_SCANCODE_F2, Key::KEY_F2},
    {SDL_SCANCODE_F3, Key::KEY_F3},
    {SDL_SCANCODE_F4, Key::KEY_F4},
    {SDL_SCANCODE_F5, Key::KEY_F5},
    {SDL_SCANCODE_F6, Key::KEY_F6},
    {SDL_SCANCODE_F7, Key::KEY_F7},
    {SDL_SCANCODE_F8, Key::KEY_F8},
    {SDL_SCANCODE_F9, Key::KEY_F9},
    {SDL_SCANCODE_F10, Key::KEY_F10},
    {SDL_SCANCODE_F11, Key::KEY_F11},
    {SDL_SCANCODE_F12, Key::KEY_F12},
};

// Gives the unshifted character by key position, ignoring the user's layout. It relies on SDL
// numbering A to Z consecutively: C is two past A, so 'a' + 2 yields 'c'.
static int LetterOrDigit(SDL_Scancode scancode)
{
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return 'a' + (scancode - SDL_SCANCODE_A);
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return '1' + (scancode - SDL_SCANCODE_1);
    // SDL places 0 after 9, so the '1' + offset arithmetic can't cover it.
    if (scancode == SDL_SCANCODE_0)
        return '0';
    return 0;
}

int ViewerKey(const SDL_Keysym& keysym)
{
    int key = 0;
    // Return, Escape, Tab and Backspace lie below ' ' and Delete above '~', so they go to the
    // table even when SDL's own keyboard sends them.
    if (keysym.sym >= ' ' && keysym.sym <= '~') {
        // SDL's own keyboard: the character of the key under the user's layout.
        key = keysym.sym;
    } else {
        for (std::size_t i = 0; i < sizeof scancodeKeys / sizeof scancodeKeys[0]; ++i) {
            // A table hit returns at once, so modifiers never alter these keys.
            if (scancodeKeys[i].scancode == keysym.scancode)
                return scancodeKeys[i].key;
        }
        key = LetterOrDigit(keysym.scancode);
    }
    // Digits and punctuation keep their unshifted character: Shift with '1' still gives '1', while
    // 'a' becomes 'A'.
    if ((keysym.mod & (KMOD_SHIFT | KMOD_CAPS)) && key >= 'a' && key <= 'z')
        key = std::toupper(key);
    return key;
}
