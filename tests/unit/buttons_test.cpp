/*
 * Checks which key events a poll pushes for a given word of held buttons. A test hands such words
 * to Poll, which sets the simulated pads, runs one input poll and turns the queued events into
 * text such as "+96 -40". The poll compares with the buttonState left by the one before, so the
 * calls within a test form a sequence and their order matters.
 */
#include <string>

#include "tests/unit/simulated_handheld.h"

namespace {

// Bit 7 pushes no key of its own; it selects the second mapping for buttons pressed while it is
// held.
const std::uint32_t shift = 1u << 7;

// A pushed key record, as "+96" (down) or "-96" (up), after checking its fixed fields.
std::string Describe(const SDL_Event& e)
{
    EXPECT_TRUE(e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) << "type " << e.type;
    const bool down = e.type == SDL_KEYDOWN;
    EXPECT_EQ(e.key.state, down ? SDL_PRESSED : SDL_RELEASED);
    // SDL marks a keycode made from a scancode by setting bit 30, so scancode 96 must come with
    // 0x40000060.
    EXPECT_EQ(e.key.keysym.sym, static_cast<SDL_Keycode>(e.key.keysym.scancode | 0x40000000));
    EXPECT_EQ(e.key.keysym.mod, 0);
    return (down ? "+" : "-") + std::to_string(e.key.keysym.scancode);
}

struct Buttons : SimulatedHandheld {
    void SetUp() override
    {
        SimulatedHandheld::SetUp();
        buttonState = 0;  // every button released, as at process start
    }
    // Holds the buttons of a word, polls once and describes what was pushed.
    std::string Poll(std::uint32_t held)
    {
        HoldButtons(held);
        WIZ_PollInput();
        std::string out;
        for (const SDL_Event& e : TakeQueuedEvents())
            out += (out.empty() ? "" : " ") + Describe(e);
        return out;
    }
};

// A button's bit in the word, and the scancodes it gives without and with the shift.
struct Row {
    int bit;
    int base;
    int shifted;
};

// The order of the rows is the order in which one poll must push its events. Bits 9 and 8 give the
// same key under both mappings.
const Row rows[] = {
    {18, 96, 82}, {19, 90, 81}, {16, 92, 80}, {17, 94, 79}, {20, 15, 9},  {21, 16, 5},  {22, 44, 10},
    {23, 19, 23}, {6, 43, 74},  {11, 87, 75}, {10, 86, 78}, {9, 41, 41},  {8, 40, 40},
};

TEST_F(Buttons, EachButtonUnderBothMappings)
{
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "bit " << row.bit);
        const std::uint32_t bit = 1u << row.bit;
        const std::string base = std::to_string(row.base), shifted = std::to_string(row.shifted);
        EXPECT_EQ(Poll(0), "");
        EXPECT_EQ(Poll(bit), "+" + base);
        EXPECT_EQ(Poll(bit), "") << "held: no repeat";
        EXPECT_EQ(Poll(0), "-" + base);
        EXPECT_EQ(Poll(shift), "") << "shift alone";
        EXPECT_EQ(Poll(shift | bit), "+" + shifted);
        EXPECT_EQ(Poll(shift), "-" + shifted);
        EXPECT_EQ(Poll(0), "") << "shift released alone";
    }
}

TEST_F(Buttons, AllThirteenInTableOrder)
{
    std::uint32_t all = 0;
    for (const Row& row : rows)
        all |= 1u << row.bit;
    EXPECT_EQ(Poll(0), "");
    // Table order is not bit order: bit 18 comes first, with 96, and bit 8 last, with 40.
    EXPECT_EQ(Poll(all), "+96 +90 +92 +94 +15 +16 +44 +19 +43 +87 +86 +41 +40");
    EXPECT_EQ(Poll(0), "-96 -90 -92 -94 -15 -16 -44 -19 -43 -87 -86 -41 -40");
    EXPECT_EQ(Poll(shift), "");
    EXPECT_EQ(Poll(shift | all), "+82 +81 +80 +79 +9 +5 +10 +23 +74 +75 +78 +41 +40");
}

TEST_F(Buttons, TransitionsOfOnePollGoInTableOrderWhateverTheirDirection)
{
    // The next poll releases bits 18 and 8 and presses 19 and 9. Releases are not grouped ahead of
    // presses: each event comes at its button's row, hence -96 +90 +41 -40.
    Poll((1u << 18) | (1u << 8));
    EXPECT_EQ(Poll((1u << 19) | (1u << 9)), "-96 +90 +41 -40");
}

// A press takes the mapping in force at its poll; the release releases the key that went
// down, whatever the shift did meanwhile, so every key that goes down comes up again.
TEST_F(Buttons, TheReleaseReleasesTheKeyThatWentDown)
{
    const std::uint32_t up = 1u << 18, escape = 1u << 9;
    struct Step {
        std::uint32_t held;
        const char* pushed;
        const char* why;
    };
    // The steps run in sequence, each starting from the buttons the one before left held.
    const Step steps[] = {
        {shift | up, "+82", "shift pressed in the same poll"},
        {0, "-82", "both released together"},
        {shift | up, "+82", "pressed shifted"},
        {up, "", "shift let go first: the button keeps its key"},
        {0, "-82", "released under the base mapping"},
        {up, "+96", "pressed under the base mapping"},
        {shift | up, "", "shift pressed while held: not re-mapped"},
        {shift, "-96", "released under the shifted mapping"},
        {shift | escape, "+41", "Escape is the same under both"},
        {escape, "", ""},
        {0, "-41", ""},
    };
    for (const Step& step : steps)
        EXPECT_EQ(Poll(step.held), step.pushed) << step.why;
}

TEST_F(Buttons, UnmappedBitsPushNothingButAreKept)
{
    // Bits 0-5, 7, 12-15 and 24-31: with the thirteen mapped bits they fill the whole word.
    const std::uint32_t unmapped = 0x3Fu | shift | 0xF000u | 0xFF000000u;
    EXPECT_EQ(Poll(0), "");
    EXPECT_EQ(Poll(unmapped), "");
    EXPECT_EQ(buttonState, unmapped);
    // The shift is among the held bits, so bit 22 gives 10 and not 44.
    EXPECT_EQ(Poll(unmapped | (1u << 22)), "+10");
    EXPECT_EQ(buttonState, unmapped | (1u << 22));
    EXPECT_EQ(Poll(0), "-10") << "the key that went down";
    EXPECT_EQ(buttonState, 0u);
}

TEST_F(Buttons, AButtonHeldAtStartGoesDownOnTheFirstPoll)
{
    buttonState = 0;  // as at process start
    EXPECT_EQ(Poll(1u << 8), "+40");
}

TEST_F(Buttons, HighPadGivesTheUpperHalfOfTheWord)
{
    // A pressed button reads as 0 in the pad registers, so the complement is stored: 0x00C1 goes
    // in as 0xFF3E. The offsets are halved because the array is indexed in 16-bit units.
    registers16[BUTTON_PAD_HIGH / 2] = static_cast<std::uint16_t>(~0x00C1u);
    registers16[BUTTON_PAD_LOW / 2] = static_cast<std::uint16_t>(~0x0302u);
    EXPECT_EQ(WIZ_ReadButtons(), 0x00C10302u);
}

}  // namespace
