/*
 * Checks how SDL event records become events in an osgGA queue, and how SDL key symbols become
 * viewer keys. The queue tests pass records to TranslateEvent, then drain the queue with Taken and
 * look at what arrived; a return of 1 goes with a forwarded record and 0 with one passed over. The
 * key tests need no queue and call ViewerKey directly. Order matters within one queue, because it
 * remembers held buttons from one event to the next.
 */
#include <cstdint>

#include <osg/Timer>
#include <osgGA/EventQueue>
#include <gtest/gtest.h>

#include "events/event_records.h"
#include "viewer/translate_event.h"

namespace {

using GEA = osgGA::GUIEventAdapter;

// GoogleTest builds a new fixture for each test, so no events, held buttons or start tick carry
// over from one test to another.
struct Adapter : ::testing::Test {
    osg::ref_ptr<osgGA::EventQueue> queue = new osgGA::EventQueue;

    // Empties the queue and returns what was in it, oldest first, so a second call gives only what
    // was added in between. The references returned keep the events alive once the local list is
    // gone. An event that is not a GUI event would come out as null here.
    std::vector<osg::ref_ptr<GEA>> Taken()
    {
        osgGA::EventQueue::Events events;
        queue->takeEvents(events);
        std::vector<osg::ref_ptr<GEA>> out;
        for (auto& event : events)
            out.push_back(event->asGUIEventAdapter());
        return out;
    }
};

// For this window event data1 holds the width and data2 the height. OtherKindsMakeNoCall takes the
// same record and puts another window event over it.
SDL_Event Resize(int w, int h)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_RESIZED;
    e.window.data1 = w;
    e.window.data2 = h;
    return e;
}

SDL_Event ButtonRecord(Uint32 type, Uint8 button, int x, int y)
{
    SDL_Event e = MakeMouseButtonRecord(type, x, y);
    e.button.button = button;
    return e;
}

TEST_F(Adapter, ForwardedKindsArriveWithTheirValues)
{
    SDL_Event escapeDown = MakeKeyRecord(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    SDL_Event escapeUp = MakeKeyRecord(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
    SDL_Event press = ButtonRecord(SDL_MOUSEBUTTONDOWN, 3, 10, 20);
    // The motion has to stand between press and release: with button 3 held the queue reports
    // DRAG, with no button held it would report MOVE. The x of -5 is expected to arrive as it is,
    // not clamped to 0.
    SDL_Event motion = MakeMouseMotionRecord(-5, 300, 0, 0);
    SDL_Event release = ButtonRecord(SDL_MOUSEBUTTONUP, 3, 7, 8);
    SDL_Event resize = Resize(640, 480);
    for (const SDL_Event* e : {&escapeDown, &escapeUp, &press, &motion, &release, &resize}) {
        const SDL_Event before = *e;
        EXPECT_EQ(TranslateEvent(*e, *queue), 1);
        EXPECT_EQ(memcmp(&before, e, sizeof before), 0) << "the record must stay as it was";
    }

    const auto events = Taken();
    // A wrong count ends the test here, before the indexing below could run past the end.
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0]->getEventType(), GEA::KEYDOWN);
    // 27 is the ASCII escape code, not GEA::KEY_Escape, which is 0xFF1B.
    EXPECT_EQ(events[0]->getKey(), 27);
    EXPECT_EQ(events[1]->getEventType(), GEA::KEYUP);
    EXPECT_EQ(events[1]->getKey(), 27);
    EXPECT_EQ(events[2]->getEventType(), GEA::PUSH);
    EXPECT_EQ(events[2]->getButton(), GEA::RIGHT_MOUSE_BUTTON);  // button 3
    EXPECT_FLOAT_EQ(events[2]->getX(), 10.0f);
    EXPECT_FLOAT_EQ(events[2]->getY(), 20.0f);
    EXPECT_EQ(events[3]->getEventType(), GEA::DRAG);
    EXPECT_FLOAT_EQ(events[3]->getX(), -5.0f);
    EXPECT_FLOAT_EQ(events[3]->getY(), 300.0f);
    EXPECT_EQ(events[4]->getEventType(), GEA::RELEASE);
    EXPECT_EQ(events[4]->getButton(), GEA::RIGHT_MOUSE_BUTTON);
    EXPECT_FLOAT_EQ(events[4]->getX(), 7.0f);
    EXPECT_FLOAT_EQ(events[4]->getY(), 8.0f);
    EXPECT_EQ(events[5]->getEventType(), GEA::RESIZE);
    EXPECT_EQ(events[5]->getWindowX(), 0);
    EXPECT_EQ(events[5]->getWindowY(), 0);
    EXPECT_EQ(events[5]->getWindowWidth(), 640);
    EXPECT_EQ(events[5]->getWindowHeight(), 480);
}

TEST_F(Adapter, EventsCarryTheQueuesOwnTime)
{
    const osg::Timer* timer = osg::Timer::instance();
    // Puts the queue's start 2.5 seconds into the past: seconds divided by seconds per tick gives
    // ticks, so at a microsecond per tick the start moves back 2,500,000 ticks. An event added now
    // should then read 2.5 or slightly more.
    const osg::Timer_t start = timer->tick() - static_cast<osg::Timer_t>(2.5 / timer->getSecondsPerTick());
    queue->setStartTick(start);
    SDL_Event press = MakeMouseButtonRecord(SDL_MOUSEBUTTONDOWN, 1, 1);
    TranslateEvent(press, *queue);
    const auto events = Taken();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_GE(events[0]->getTime(), 2.5);
    // The upper bound leaves a tenth of a second for the calls between taking the tick and adding
    // the event.
    EXPECT_LT(events[0]->getTime(), 2.6);
}

TEST_F(Adapter, OtherKindsMakeNoCall)
{
    std::vector<SDL_Event> records;
    for (Uint32 type : {SDL_QUIT, SDL_TEXTINPUT, SDL_TEXTEDITING, SDL_JOYAXISMOTION,
                        SDL_FINGERDOWN, SDL_DROPFILE, SDL_USEREVENT, SDL_KEYMAPCHANGED}) {
        SDL_Event e{};
        e.type = type;
        records.push_back(e);
    }
    // SDL sends SIZE_CHANGED along with RESIZED when the user resizes a window, so forwarding both
    // would report one resize twice. These records carry a valid size, which leaves the window
    // event as the only ground for passing them over.
    for (Uint8 windowEvent : {SDL_WINDOWEVENT_CLOSE, SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_SIZE_CHANGED,
                              SDL_WINDOWEVENT_MOVED, SDL_WINDOWEVENT_FOCUS_GAINED}) {
        SDL_Event e = Resize(100, 100);
        e.window.event = windowEvent;
        records.push_back(e);
    }
    for (const SDL_Event& e : records)
        EXPECT_EQ(TranslateEvent(e, *queue), 0) << "type " << e.type;
    // The return value alone would not show an event that was queued although 0 was returned.
    EXPECT_TRUE(Taken().empty());
}

// One wheel record and the scroll expected from it. The value -1 can mark "none" because the GEA
// scroll motions are not negative.
struct WheelCase {
    int x, y;
    Uint32 direction;
    int scrolled;  // the scroll motion, or -1 for none
};

// Only the sign of a step counts, not its size: y = -2 gives a single SCROLL_DOWN. A flipped
// direction swaps the meaning of the sign, so y = 1 flipped is also SCROLL_DOWN. Negating the
// value instead would overflow for INT32_MIN, which has no positive counterpart in an int.
TEST_F(Adapter, WheelRecordsBecomeScrolls)
{
    const WheelCase cases[] = {
        {0, 1, SDL_MOUSEWHEEL_NORMAL, GEA::SCROLL_UP},
        {0, -2, SDL_MOUSEWHEEL_NORMAL, GEA::SCROLL_DOWN},
        {0, 1, SDL_MOUSEWHEEL_FLIPPED, GEA::SCROLL_DOWN},
        {1, 0, SDL_MOUSEWHEEL_NORMAL, GEA::SCROLL_RIGHT},
        {-1, 0, SDL_MOUSEWHEEL_NORMAL, GEA::SCROLL_LEFT},
        {-1, 0, SDL_MOUSEWHEEL_FLIPPED, GEA::SCROLL_RIGHT},
        {1, -1, SDL_MOUSEWHEEL_NORMAL, GEA::SCROLL_DOWN},  // up or down comes first
        {0, 0, SDL_MOUSEWHEEL_NORMAL, -1},
        // The most an int scrolls down or left, flipped: no value is negated.
        {0, INT32_MIN, SDL_MOUSEWHEEL_FLIPPED, GEA::SCROLL_UP},
        {INT32_MIN, 0, SDL_MOUSEWHEEL_FLIPPED, GEA::SCROLL_RIGHT},
        {0, INT32_MIN, SDL_MOUSEWHEEL_NORMAL, GEA::SCROLL_DOWN},
    };
    for (const WheelCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << ", y " << c.y << ", direction " << c.direction);
        SDL_Event wheel{};
        wheel.type = SDL_MOUSEWHEEL;
        wheel.wheel.x = c.x;
        wheel.wheel.y = c.y;
        wheel.wheel.direction = c.direction;
        EXPECT_EQ(TranslateEvent(wheel, *queue), c.scrolled >= 0 ? 1 : 0);
        // Drained in every round, so the count below covers this case alone.
        const auto events = Taken();
        if (c.scrolled < 0) {
            EXPECT_TRUE(events.empty());
            continue;
        }
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0]->getEventType(), GEA::SCROLL);
        EXPECT_EQ(events[0]->getScrollingMotion(), c.scrolled);
    }
}

// One key and the viewer key expected for it: a character code for keys that type or have an ASCII
// control code, a GEA code for arrows, paging and function keys, and 0 for a key the viewer has no
// use for. Keypad digits are expected as plain characters, '8' and not a keypad code.
struct KeyCase {
    SDL_Scancode scancode;
    SDL_Keycode sdlSym;  // what SDL's own keyboard gives for the key on a US layout
    int viewerKey;
};

// Every key the buttons produce, and a few the desktop keyboard adds.
const KeyCase keyCases[] = {
    {SDL_SCANCODE_KP_8, SDLK_KP_8, '8'},
    {SDL_SCANCODE_KP_2, SDLK_KP_2, '2'},
    {SDL_SCANCODE_KP_4, SDLK_KP_4, '4'},
    {SDL_SCANCODE_KP_6, SDLK_KP_6, '6'},
    {SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, '+'},
    {SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, '-'},
    {SDL_SCANCODE_UP, SDLK_UP, GEA::KEY_Up},
    {SDL_SCANCODE_DOWN, SDLK_DOWN, GEA::KEY_Down},
    {SDL_SCANCODE_LEFT, SDLK_LEFT, GEA::KEY_Left},
    {SDL_SCANCODE_RIGHT, SDLK_RIGHT, GEA::KEY_Right},
    {SDL_SCANCODE_L, SDLK_l, 'l'},
    {SDL_SCANCODE_M, SDLK_m, 'm'},
    {SDL_SCANCODE_F, SDLK_f, 'f'},
    {SDL_SCANCODE_B, SDLK_b, 'b'},
    {SDL_SCANCODE_G, SDLK_g, 'g'},
    {SDL_SCANCODE_P, SDLK_p, 'p'},
    {SDL_SCANCODE_T, SDLK_t, 't'},
    {SDL_SCANCODE_SPACE, SDLK_SPACE, ' '},
    {SDL_SCANCODE_TAB, SDLK_TAB, '\t'},
    {SDL_SCANCODE_HOME, SDLK_HOME, GEA::KEY_Home},
    {SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, GEA::KEY_Page_Up},
    {SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, GEA::KEY_Page_Down},
    {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 27},
    {SDL_SCANCODE_RETURN, SDLK_RETURN, 13},
    {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 8},
    {SDL_SCANCODE_7, SDLK_7, '7'},
    {SDL_SCANCODE_0, SDLK_0, '0'},
    {SDL_SCANCODE_F1, SDLK_F1, GEA::KEY_F1},
    {SDL_SCANCODE_APPLICATION, SDLK_APPLICATION, 0},
};

// Runs each key through ViewerKey twice, once with the keysym MakeKeyRecord fills in and once with
// one built by hand from scancode and SDL symbol. Both must agree with the table, so a new key
// needs one row only.
TEST(ViewerKey, ButtonRecordsAndSdlKeyboardGiveTheSameKey)
{
    for (const KeyCase& c : keyCases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.scancode));
        const SDL_Event hardware = MakeKeyRecord(SDL_KEYDOWN, c.scancode);
        // The modifiers stay zero, which is why the table expects letters in lower case.
        SDL_Keysym keyboard{};
        keyboard.scancode = c.scancode;
        keyboard.sym = c.sdlSym;
        EXPECT_EQ(ViewerKey(hardware.key.keysym), c.viewerKey);
        EXPECT_EQ(ViewerKey(keyboard), c.viewerKey);
    }
}

// SDL leaves sym at SDLK_l whatever modifiers are held, so the capital has to come from mod. Shift
// and caps lock are tried one at a time, each assignment replacing the one before.
TEST(ViewerKey, ShiftGivesCapitals)
{
    SDL_Keysym keyboard{};
    keyboard.scancode = SDL_SCANCODE_L;
    keyboard.sym = SDLK_l;
    keyboard.mod = KMOD_LSHIFT;
    EXPECT_EQ(ViewerKey(keyboard), 'L');
    keyboard.mod = KMOD_CAPS;
    EXPECT_EQ(ViewerKey(keyboard), 'L');
    // Space must stay as it is under shift: taking 32 off any character, as from 'l' (108) to 'L'
    // (76), would turn space (32) into 0.
    keyboard.scancode = SDL_SCANCODE_SPACE;
    keyboard.sym = SDLK_SPACE;
    keyboard.mod = KMOD_LSHIFT;
    EXPECT_EQ(ViewerKey(keyboard), ' ');
}

}  // namespace
