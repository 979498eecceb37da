// The touchscreen reader against real tslib: a FIFO stands in for the device and tslib's
// touchkit module decodes the packets written to it.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/unit/simulated_handheld.h"
#include "tests/unit/touch_device.h"
#include "touch/touch.h"
#include "touch/tslib_calls.h"

#include <dlfcn.h>

#include <climits>

namespace {

// What a poll pushed, as "down 10,10", "move 11,14 (1,4)" and "up 11,14", after checking
// the fields every record of its kind carries.
std::string Describe(const SDL_Event& e)
{
    // The longest text is a move with four ints of 11 characters each, 55 bytes with its
    // terminator, so nothing is cut off.
    char text[96];
    switch (e.type) {
    case SDL_MOUSEMOTION:
        EXPECT_EQ(e.motion.which, 0u);
        // 1 is the mask of the left button alone: motion is expected only as a drag.
        EXPECT_EQ(e.motion.state, 1u);
        snprintf(text, sizeof text, "move %d,%d (%d,%d)", e.motion.x, e.motion.y, e.motion.xrel, e.motion.yrel);
        return text;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        EXPECT_EQ(e.button.which, 0u);
        EXPECT_EQ(e.button.button, SDL_BUTTON_LEFT);
        EXPECT_EQ(e.button.state, down ? SDL_PRESSED : SDL_RELEASED);
        snprintf(text, sizeof text, "%s %d,%d", down ? "down" : "up", e.button.x, e.button.y);
        return text;
    }
    // The failure is not fatal, since a function that returns a value cannot use ASSERT; the "?"
    // then shows up in the compared text too.
    default:
        ADD_FAILURE() << "unexpected record type " << e.type;
        return "?";
    }
}

// Empties SDL's queue, so each call describes only what was pushed since the one before. Records
// are joined by single spaces in queue order, and an empty queue gives "".
std::string PushedText()
{
    std::string out;
    for (const SDL_Event& e : TakeQueuedEvents())
        out += (out.empty() ? "" : " ") + Describe(e);
    return out;
}

// The device is a member, so it exists before SetUp and has already pointed tslib's environment
// variables at the FIFO when WIZ_TouchOpen runs. It is destroyed after TearDown, so the reader is
// closed before the FIFO is deleted.
struct Touch : ::testing::Test {
    TouchDevice device;
    void SetUp() override
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        // These globals outlive a test; a press left over from an earlier one would turn the first
        // touch into a held sample.
        touchPressed = 0;
        lastTouchX = lastTouchY = 0;
        testing::internal::CaptureStdout();
        const int fd = WIZ_TouchOpen();
        fflush(stdout);
        opened = testing::internal::GetCapturedStdout();
        // A failure here skips the test body, but TearDown still runs, so WIZ_TouchClose must also
        // cope with an open that failed.
        ASSERT_GE(fd, 0);
        ASSERT_EQ(fd, tsFd);
    }
    void TearDown() override
    {
        WIZ_TouchClose();
        SDL_Quit();
    }
    std::string opened;
};

// One poll: the samples written before it, the text PushedText must then give, and the globals it
// must leave.
struct Call {
    std::vector<Sample> waiting;  // written before the call
    const char* pushed;
    int pressed, lastX, lastY;    // the globals afterwards
};

// A sequence of polls on one open device, each starting from the state the previous one left. The
// calls must use up all the samples, because a further poll has to push nothing.
struct TouchCase {
    const char* what;
    std::vector<Call> calls;
};

// Relative motion counts from the last reported position, not from the last sample read: after a
// press at 10,10, the samples 12,12 and 15,13 give one move to 15,13 by (5,3). In the long drag
// the moves (10,4), (-20,26) and (5,-5) add up to (-5,25), which is 95,125 minus 100,100.
// Coordinates end at 2047, the largest value 4 + 7 bits hold.
const TouchCase touchCases[] = {
    {"nothing waiting", {{{}, "", 0, 0, 0}}},
    {"zero pressure while released is consumed", {{{R(5, 5), R(6, 7)}, "", 0, 0, 0}, {{}, "", 0, 0, 0}}},
    {"the first touch carries its own position", {{{P(7, 9)}, "down 7,9", 1, 7, 9}}},
    {"a press ends the call; held samples wait for the next",
     {{{P(10, 10), P(12, 12), P(15, 13)}, "down 10,10", 1, 10, 10}, {{}, "move 15,13 (5,3)", 1, 15, 13}}},
    {"short tap without movement", {{{P(20, 20), R(20, 20)}, "down 20,20", 1, 20, 20}, {{}, "up 20,20", 0, 20, 20}}},
    {"short tap with movement",
     {{{P(20, 20), R(25, 22)}, "down 20,20", 1, 20, 20}, {{}, "move 25,22 (5,2) up 25,22", 0, 25, 22}}},
    {"held samples coalesce into one motion from the last reported position",
     {{{P(10, 10)}, "down 10,10", 1, 10, 10}, {{P(12, 15), P(11, 14)}, "move 11,14 (1,4)", 1, 11, 14}}},
    {"held samples that end at the last reported position",
     {{{P(10, 10)}, "down 10,10", 1, 10, 10}, {{P(12, 12), P(10, 10)}, "", 1, 10, 10}}},
    {"release at the last reported position",
     {{{P(10, 10)}, "down 10,10", 1, 10, 10}, {{R(10, 10)}, "up 10,10", 0, 10, 10}}},
    {"release elsewhere",
     {{{P(10, 10)}, "down 10,10", 1, 10, 10}, {{R(30, 40)}, "move 30,40 (20,30) up 30,40", 0, 30, 40}}},
    {"held samples and the release in one call",
     {{{P(10, 10)}, "down 10,10", 1, 10, 10},
      {{P(12, 12), P(14, 14), R(20, 20)}, "move 20,20 (10,10) up 20,20", 0, 20, 20}}},
    {"a drag across frames adds up to the release minus the press",
     {{{P(100, 100)}, "down 100,100", 1, 100, 100},
      {{P(110, 104)}, "move 110,104 (10,4)", 1, 110, 104},
      {{P(105, 120), P(90, 130)}, "move 90,130 (-20,26)", 1, 90, 130},
      {{R(95, 125)}, "move 95,125 (5,-5) up 95,125", 0, 95, 125}}},
    {"the corners of touchkit's range",
     {{{P(0, 2047)}, "down 0,2047", 1, 0, 2047}, {{R(2047, 0)}, "move 2047,0 (2047,-2047) up 2047,0", 0, 2047, 0}}},
};

// Compares all that was printed during SetUp, so a second message would fail as well as a missing
// one.
TEST_F(Touch, OpeningSaysSoOnce)
{
    EXPECT_EQ(opened, "Using tslib touchscreen\n");
    EXPECT_NE(tsDevice, nullptr);
}

// tslib is loaded for the touchscreen, but its symbols join no lookup made for anything
// else: the tests link it no more than wizview does, and it is loaded on its own.
TEST_F(Touch, TslibIsLoadedOutsideTheGlobalScope)
{
    // RTLD_NOLOAD loads nothing and returns a handle only if the library is already in the
    // process. That handle counts as one more reference, so the dlclose below leaves the reader's
    // own in place.
    void* library = dlopen(tslibName, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr) << "libts is loaded";
    EXPECT_NE(dlsym(library, "ts_read"), nullptr);
    dlclose(library);
    // Unlike the lookup through the handle, this one searches the program, what it was linked with
    // and whatever was opened with RTLD_GLOBAL.
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "ts_read"), nullptr) << "ts_read is found in the global scope";
}

// All cases share the fixture's one device, so a sample that one case left in the FIFO would spoil
// the next.
TEST_F(Touch, SampleSequences)
{
    for (const TouchCase& c : touchCases) {
        SCOPED_TRACE(c.what);
        // Only the reader's globals start afresh; the device stays open.
        touchPressed = 0;
        lastTouchX = lastTouchY = 0;
        int n = 0;
        for (const Call& call : c.calls) {
            SCOPED_TRACE(testing::Message() << "call " << ++n);
            device.Write(call.waiting);
            WIZ_PollTouch();
            // Taking the text also empties the queue for the next call.
            EXPECT_EQ(PushedText(), call.pushed);
            EXPECT_EQ(touchPressed, call.pressed);
            EXPECT_EQ(lastTouchX, call.lastX);
            EXPECT_EQ(lastTouchY, call.lastY);
        }
        // One poll more than the case lists, to show that its calls consumed every sample.
        WIZ_PollTouch();
        EXPECT_EQ(PushedText(), "") << "samples left over";
    }
}

// A touchscreen that sends faster than it is read: each poll takes a bounded number of
// samples, still coalesced into one motion, and leaves the rest for the next.
TEST_F(Touch, APollReadsABoundedNumberOfSamples)
{
    // The press gets a poll of its own because a press ends the call; the held samples below then
    // start at the beginning of a poll.
    device.Write({P(0, 0)});
    WIZ_PollTouch();
    ASSERT_EQ(PushedText(), "down 0,0");
    std::vector<Sample> held;
    // Each sample moves one pixel, so the position tells how many were read. With n samples per
    // poll the polls end at n, 2n and 3n, each a motion of n. 3n must stay within 2047, and its
    // packets of 5 bytes must fit into the FIFO at once, as the writer does not block.
    for (int x = 1; x <= 3 * touchSamplesPerPoll; ++x)
        held.push_back(P(x, 0));
    device.Write(held);
    const int n = touchSamplesPerPoll;
    for (int poll = 1; poll <= 3; ++poll) {
        SCOPED_TRACE(testing::Message() << "poll " << poll);
        WIZ_PollTouch();
        EXPECT_EQ(PushedText(), "move " + std::to_string(poll * n) + ",0 (" + std::to_string(n) + ",0)");
    }
    WIZ_PollTouch();
    EXPECT_EQ(PushedText(), "");
}

// The same touchscreen driven through the handheld's own open, poll and close instead of the touch
// functions directly. The device has to come first, since its constructor sets the variables the
// open depends on.
TEST(TouchWithButtons, HardwareOpenPollAndCloseDriveTheTouchscreen)
{
    TouchDevice device;
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    touchPressed = 0;
    testing::internal::CaptureStdout();
    ASSERT_EQ(WIZ_HardwareOpen(), 0);
    fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Using tslib touchscreen\n");
    ASSERT_GE(tsFd, 0);

    // A button and a touch in the same poll: the key record comes first.
    buttonState = 0;
    // buttonState of 0 makes the held button a new press. HoldButtons inverts the word, so bit 20
    // becomes a 0 in bit 4 of the high pad.
    HoldButtons(1u << 20);
    device.Write({P(3, 4)});
    WIZ_PollInput();
    const std::vector<SDL_Event> events = TakeQueuedEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, static_cast<Uint32>(SDL_KEYDOWN));
    EXPECT_EQ(Describe(events[1]), "down 3,4");

    WIZ_HardwareClose();
    EXPECT_EQ(tsFd, -1) << "the hardware close closes the touchscreen";
    EXPECT_EQ(tsDevice, nullptr);
    // Closing again with nothing open has to be harmless.
    WIZ_HardwareClose();
    SDL_Quit();
}

// The last reported position, the sample's position and the relative motion expected between them.
struct MotionCase {
    int lastX, lastY, x, y;
    int xrel, yrel;
};

TEST(FillTouchMotion, RelativeMotionNeverOverflows)
{
    // A difference of two ints may need 33 bits, so it is expected to stop at the limits. From -1
    // to INT_MAX is one more than INT_MAX and gives INT_MAX; from 1 to INT_MIN is one less than
    // INT_MIN and gives INT_MIN.
    const MotionCase cases[] = {
        {10, 10, 11, 14, 1, 4},
        {0, 0, 2047, 2047, 2047, 2047},
        {INT_MIN, INT_MAX, INT_MAX, INT_MIN, INT_MAX, INT_MIN},  // saturated
        {INT_MAX, INT_MIN, INT_MIN, INT_MAX, INT_MIN, INT_MAX},
        {-1, 1, INT_MAX, INT_MIN, INT_MAX, INT_MIN},
        {INT_MIN, INT_MIN, INT_MIN, INT_MIN, 0, 0},
    };
    for (const MotionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lastX << "," << c.lastY << " -> " << c.x << "," << c.y);
        lastTouchX = c.lastX;
        lastTouchY = c.lastY;
        ts_sample sample{};
        sample.x = c.x;
        sample.y = c.y;
        sample.pressure = 200;
        // Left uninitialised, so every field checked below has to be written by the call.
        SDL_Event motion;
        EXPECT_EQ(WIZ_FillTouchMotion(&motion, &sample), &motion);
        EXPECT_EQ(motion.type, static_cast<Uint32>(SDL_MOUSEMOTION));
        EXPECT_EQ(motion.motion.x, c.x);
        EXPECT_EQ(motion.motion.y, c.y);
        EXPECT_EQ(motion.motion.xrel, c.xrel);
        EXPECT_EQ(motion.motion.yrel, c.yrel);
        EXPECT_EQ(lastTouchX, c.lastX) << "filling changes no global";
    }
}

struct OpenCase {
    const char* what;
    const char* device;  // TSLIB_TSDEVICE, or null for unset
    const char* configuration;
};

// A failed open must print nothing on either stream, return -1 and reset both globals, so that a
// later close finds nothing to do.
TEST(TouchOpen, FailuresAreSilentAndLeaveNothingOpen)
{
    const OpenCase cases[] = {
        {"a device that cannot be opened", "/nonexistent/touchscreen", "module_raw touchkit"},
        {"the empty name", "", "module_raw touchkit"},
        {"an unknown module", nullptr, "module_raw no_such_module"},
        // tslib 1.22's own error printer crashes on these.
        {"an unknown keyword with an argument", nullptr, "foo bar"},
        {"a misspelt keyword", nullptr, "modul_raw touchkit"},
        // The input module reads Linux input event devices only, and would say so at every read.
        {"the input module on a FIFO", nullptr, "module_raw input"},
        {"the input module on /dev/zero", "/dev/zero", "module_raw input"},
        {"the input module on /dev/null", "/dev/null", "module_raw input"},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case: it writes the configuration and sets both variables, and its
        // destructor removes them before the next case.
        TouchDevice device(c.configuration);
        // Has to follow the constructor, which sets the same variable; with a null device the
        // FIFO's name stays.
        if (c.device)
            setenv("TSLIB_TSDEVICE", c.device, 1);
        // Neither a descriptor nor the closed value -1, so the check below proves that the failed
        // open itself stored -1.
        tsFd = -2;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int fd = WIZ_TouchOpen();
        fflush(stdout);
        fflush(stderr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(fd, -1);
        EXPECT_EQ(tsFd, -1);
        EXPECT_EQ(tsDevice, nullptr);
        WIZ_TouchClose();  // nothing to close, nothing closed twice
        EXPECT_EQ(tsFd, -1);
    }
}

}  // namespace
