/*
 * Turns the two button pads into SDL key events. A poll reads both pads into one word, compares it
 * with the last poll's word in buttonState and pushes a key record for a button that changed, so a
 * held button gives one press and no repeats. The shift button only chooses which of two keys a
 * press becomes. Touch is polled after the buttons, and only while tsFd is not negative.
 */
#include "events/event_records.h"
#include "hw/registers.h"
#include "hw/wiz.h"
#include "touch/touch.h"

uint32_t buttonState = 0;

struct ButtonKeys {
    int bit;
    int baseScancode;
    int shiftedScancode;
};

// Examined in this order every poll; a poll's key records are pushed in this order.
static const ButtonKeys buttonKeys[] = {
    {18, SDL_SCANCODE_KP_8, SDL_SCANCODE_UP},
    {19, SDL_SCANCODE_KP_2, SDL_SCANCODE_DOWN},
    {16, SDL_SCANCODE_KP_4, SDL_SCANCODE_LEFT},
    {17, SDL_SCANCODE_KP_6, SDL_SCANCODE_RIGHT},
    {20, SDL_SCANCODE_L, SDL_SCANCODE_F},
    {21, SDL_SCANCODE_M, SDL_SCANCODE_B},
    {22, SDL_SCANCODE_SPACE, SDL_SCANCODE_G},
    {23, SDL_SCANCODE_P, SDL_SCANCODE_T},
    {6, SDL_SCANCODE_TAB, SDL_SCANCODE_HOME},
    {11, SDL_SCANCODE_KP_PLUS, SDL_SCANCODE_PAGEUP},
    {10, SDL_SCANCODE_KP_MINUS, SDL_SCANCODE_PAGEDOWN},
    {9, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_ESCAPE},
    {8, SDL_SCANCODE_RETURN, SDL_SCANCODE_RETURN},
};

static const int shiftBit = 7;
enum { BUTTON_COUNT = sizeof buttonKeys / sizeof buttonKeys[0] };

// The key each held button went down with: its release releases that key, whatever the
// shift did in between.
static int pressedScancode[BUTTON_COUNT];

uint32_t WIZ_ReadButtons()
{
    const uint32_t high = WIZ_ReadRegister16(BUTTON_PAD_HIGH);
    const uint32_t low = WIZ_ReadRegister16(BUTTON_PAD_LOW);
    // The pads read 0 for a held button, so the inversion makes a set bit mean held; bits 16 to 31
    // come from the high pad, so bit 20 is its bit 4.
    return ~((high << 16) | low);
}

void WIZ_PushKeyTransition(bool previous, bool current, int scancode)
{
    if (previous == current)
        return;
    SDL_Event record = MakeKeyRecord(current ? SDL_KEYDOWN : SDL_KEYUP, scancode);
    SDL_PushEvent(&record);
}

static bool ButtonHeld(uint32_t word, int bit)
{
    return (word >> bit) & 1u;
}

void WIZ_PollButtons()
{
    const uint32_t word = WIZ_ReadButtons();
    if (word == buttonState)
        return;
    const bool shifted = ButtonHeld(word, shiftBit);
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        const ButtonKeys& button = buttonKeys[i];
        const bool previous = ButtonHeld(buttonState, button.bit);
        const bool current = ButtonHeld(word, button.bit);
        if (current && !previous)
            pressedScancode[i] = shifted ? button.shiftedScancode : button.baseScancode;
        WIZ_PushKeyTransition(previous, current, pressedScancode[i]);
    }
    // Stored only after the loop, which needs the old word to tell a press from a release.
    buttonState = word;
}

void WIZ_PollInput()
{
    WIZ_PollButtons();
    if (tsFd >= 0)
        WIZ_PollTouch();
}
