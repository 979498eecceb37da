/*
 * Checks the pieces of the viewer's run loop one by one, then DrainEvents, which joins them over a
 * real SDL queue. The code under test keeps its state in globals (keyDown, frameCount,
 * lastReportTicks, quitSignal) that outlive a test, so each test that depends on one sets or
 * clears it first. Printed lines are part of the expected behaviour and are read back through
 * Captured. Its argument is a plain function pointer, so inputs and results pass through static
 * locals.
 */
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <osg/Camera>
#include <osgViewer/GraphicsWindow>

#include "events/event_records.h"
#include "shell/quit_flag.h"
#include "viewer/drain_events.h"
#include "viewer/run_viewer.h"

namespace {

// Starts only SDL's event subsystem, so no window is needed. The queue and the key table are both
// emptied, because an Escape left held by an earlier test would turn any key press into a quit
// request.
struct EventsOnly : ::testing::Test {
    void SetUp() override
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        std::fill(std::begin(keyDown), std::end(keyDown), 0);
    }
    void TearDown() override { SDL_Quit(); }
};

// Runs the action with stdout redirected and returns what it printed. Only a lambda without
// captures converts to this parameter type, which is why callers use static locals.
std::string Captured(void (*action)())
{
    testing::internal::CaptureStdout();
    action();
    // Pushes what stdio still buffers into the capture before it is read back.
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

TEST(ModelName, DefaultFirstArgumentOrNone)
{
    char program[] = "wizview", first[] = "first.osg", second[] = "second.osg";
    char* twoArgs[] = {program, first, second, nullptr};
    char* noArgs[] = {program, nullptr};
    char* empty[] = {nullptr};
    EXPECT_STREQ(ModelName(3, twoArgs), "first.osg");
    // The count decides, not the array: with 2 the second file name lies beyond the arguments, and
    // the first is still chosen.
    EXPECT_STREQ(ModelName(2, twoArgs), "first.osg");
    EXPECT_STREQ(ModelName(1, noArgs), "spaceship.osg");
    EXPECT_STREQ(ModelName(0, empty), "spaceship.osg");
}

struct KeyStep {
    int scancode;
    int down;
    int expectedResult;
    // The table entry for Escape after the step. The result of a press depends on it, so it is
    // checked even when the step is about another key.
    int expectedEscapeEntry;
};

TEST(UpdateKeyState, SequencesOfPressesAndReleases)
{
    // Each row runs after the rows before it.
    const KeyStep steps[] = {
        {SDL_SCANCODE_A, 0, 0, 0},       // release of a key never pressed
        {SDL_SCANCODE_A, 1, 0, 0},       // an ordinary press
        {SDL_SCANCODE_ESCAPE, 1, 1, 1},  // Escape press
        {SDL_SCANCODE_B, 1, 1, 1},       // any press while Escape is held
        {SDL_SCANCODE_B, 0, 0, 1},       // a release, even with Escape held
        {SDL_SCANCODE_ESCAPE, 0, 0, 0},  // Escape release
        {SDL_SCANCODE_A, 1, 0, 0},
    };
    // This test has no fixture to clear the global table, and the first row needs every key up.
    std::fill(std::begin(keyDown), std::end(keyDown), 0);
    for (const KeyStep& step : steps) {
        SCOPED_TRACE(testing::Message() << "scancode " << step.scancode << " down " << step.down);
        EXPECT_EQ(UpdateKeyState(step.scancode, step.down), step.expectedResult);
        EXPECT_EQ(keyDown[step.scancode], step.down);
        EXPECT_EQ(keyDown[SDL_SCANCODE_ESCAPE], step.expectedEscapeEntry);
    }
}

TEST(UpdateKeyState, ScancodesOutsideTheTableLeaveItAlone)
{
    std::fill(std::begin(keyDown), std::end(keyDown), 0);
    // KEY_TABLE_SIZE is the first index past the end; the negative values would index before the
    // start.
    const int outside[] = {KEY_TABLE_SIZE, KEY_TABLE_SIZE + 1, 100000, -1, -100000};
    for (int scancode : outside) {
        EXPECT_EQ(UpdateKeyState(scancode, 1), 0) << scancode;
        EXPECT_EQ(UpdateKeyState(scancode, 0), 0) << scancode;
    }
    for (int entry : keyDown)
        ASSERT_EQ(entry, 0);
    // The Escape rule still holds for them: a press while Escape is down asks to quit.
    UpdateKeyState(SDL_SCANCODE_ESCAPE, 1);
    // The table is left with Escape held here; the other tests that read it clear it first.
    EXPECT_EQ(UpdateKeyState(KEY_TABLE_SIZE, 1), 1);
}

// lastReport and framesBefore are loaded into the globals, CountFrame runs once at now, and the
// remaining fields are the expected output and globals. An empty line means that no report was
// due.
struct FrameCase {
    const char* what;
    Uint32 lastReport;
    int framesBefore;
    Uint32 now;
    const char* line;
    int framesAfter;
    Uint32 lastReportAfter;
};

TEST(CountFrame, ReportsEveryFiveSeconds)
{
    // The wrap rows start 4096 ms before the 32-bit tick counter returns to zero, so 904 is 4096 +
    // 904 = 5000 ms later and 903 is 4999. A clock at 8000 with the last line at 9000 must not
    // count as a huge unsigned gap: no line, and the count goes from 5 to 6. Rates divide by the
    // real time elapsed, as in 90 frames / 6 s = 15.
    const FrameCase cases[] = {
        {"5000 ms: due, and the frame is counted", 0, 299, 5000,
         "300 frames in 5 seconds = 60 FPS\n", 0, 5000},
        {"4999 ms: not yet", 0, 299, 4999, "", 300, 0},
        {"first line after SDL start", 0, 0, 5000, "1 frames in 5 seconds = 0.2 FPS\n", 0, 5000},
        {"late frame", 1000, 89, 7000, "90 frames in 6 seconds = 15 FPS\n", 0, 7000},
        {"tick wrap, 5000 ms apart", 0xFFFFF000u, 99, 904, "100 frames in 5 seconds = 20 FPS\n", 0, 904},
        {"tick wrap, 4999 ms apart", 0xFFFFF000u, 99, 903, "", 100, 0xFFFFF000u},
        {"clock behind the last line", 9000, 5, 8000, "", 6, 9000},
        {"fractional rate", 0, 2, 7000, "3 frames in 7 seconds = 0.428571 FPS\n", 0, 7000},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.what);
        lastReportTicks = c.lastReport;
        frameCount = c.framesBefore;
        static Uint32 now;
        // Assigned apart from the declaration, because a static's initializer would run for the
        // first row only.
        now = c.now;
        const std::string out = Captured([] { CountFrame(now); });
        EXPECT_EQ(out, c.line);
        EXPECT_EQ(frameCount, c.framesAfter);
        EXPECT_EQ(lastReportTicks, c.lastReportAfter);
    }
}

// The frame that triggers a line belongs to that line: 41 + 1 = 42 frames, 42 / 5 = 8.4. The count
// then restarts at zero, so the frame 16 ms later makes it 1.
TEST(CountFrame, TheFrameAfterALineCountsAsOne)
{
    lastReportTicks = 0;
    frameCount = 41;
    const std::string line = Captured([] { CountFrame(5000); });
    EXPECT_EQ(line, "42 frames in 5 seconds = 8.4 FPS\n");
    const std::string none = Captured([] { CountFrame(5016); });
    EXPECT_EQ(none, "");
    EXPECT_EQ(frameCount, 1);
    EXPECT_EQ(lastReportTicks, 5000u);
}

SDL_Event WindowEvent(Uint8 which)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    return e;
}

SDL_Event OfType(Uint32 type)
{
    SDL_Event e{};
    e.type = type;
    return e;
}

struct HandleCase {
    const char* what;
    SDL_Event event;
    int quit;
    const char* line;
};

TEST_F(EventsOnly, HandleEventByKind)
{
    // The rows share the key table, so their order matters: "other key down" gives 0 only because
    // "escape up" has released Escape before it.
    const HandleCase cases[] = {
        {"quit", OfType(SDL_QUIT), 1, ""},
        {"window close", WindowEvent(SDL_WINDOWEVENT_CLOSE), 1, ""},
        {"window shown", WindowEvent(SDL_WINDOWEVENT_SHOWN), 0, ""},
        {"window resized", WindowEvent(SDL_WINDOWEVENT_RESIZED), 0, ""},
        {"escape down", MakeKeyRecord(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE), 1, ""},
        {"escape up", MakeKeyRecord(SDL_KEYUP, SDL_SCANCODE_ESCAPE), 0, ""},
        {"other key down", MakeKeyRecord(SDL_KEYDOWN, SDL_SCANCODE_L), 0, ""},
        {"motion", MakeMouseMotionRecord(-5, 300, -15, 290), 0, "mm x=-5 y=300 dx=-15 dy=290\n"},
        {"button down", MakeMouseButtonRecord(SDL_MOUSEBUTTONDOWN, 10, 20), 0, "md x=10 y=20\n"},
        {"button up", MakeMouseButtonRecord(SDL_MOUSEBUTTONUP, 319, 239), 0, "mu x=319 y=239\n"},
        {"text input", OfType(SDL_TEXTINPUT), 0, ""},
        {"mouse wheel", OfType(SDL_MOUSEWHEEL), 0, ""},
        {"user event", OfType(SDL_USEREVENT), 0, ""},
    };
    for (const HandleCase& c : cases) {
        SCOPED_TRACE(c.what);
        static const SDL_Event* event;
        static int quit;
        event = &c.event;
        const std::string out = Captured([] { quit = HandleEvent(*event); });
        EXPECT_EQ(quit, c.quit);
        EXPECT_EQ(out, c.line);
    }
}

// The loop's drain against a real SDL queue and the viewer's real event queue.
struct Drain : EventsOnly {
    osg::ref_ptr<osgViewer::GraphicsWindowEmbedded> graphicsWindow =
        new osgViewer::GraphicsWindowEmbedded(0, 0, 320, 240);

    // Queues the records, then drains exactly once, as one turn of the loop would. An empty list
    // drains whatever is already queued, and without out the printed text is discarded.
    int DrainPushed(const std::vector<SDL_Event>& records, std::string* out = nullptr)
    {
        // Copies each record, since SDL_PushEvent takes a pointer to a non-const event.
        for (SDL_Event record : records)
            SDL_PushEvent(&record);
        static osgViewer::GraphicsWindow* gw;
        static int quit;
        gw = graphicsWindow.get();
        const std::string printed = Captured([] { quit = DrainEvents(gw); });
        if (out)
            *out = printed;
        return quit;
    }
};

TEST_F(Drain, LaterKeyPressesNeverClearAQuitRequest)
{
    // Each inner list is one drain. In the last, the results are 1, 0 and 0 for Escape down,
    // Escape up and A down, and the drain must still return 1.
    const std::vector<std::vector<SDL_Event>> frames = {
        {OfType(SDL_QUIT), MakeKeyRecord(SDL_KEYDOWN, SDL_SCANCODE_A)},
        {WindowEvent(SDL_WINDOWEVENT_CLOSE), MakeKeyRecord(SDL_KEYDOWN, SDL_SCANCODE_A),
         MakeKeyRecord(SDL_KEYUP, SDL_SCANCODE_A)},
        {MakeKeyRecord(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE), MakeKeyRecord(SDL_KEYUP, SDL_SCANCODE_ESCAPE),
         MakeKeyRecord(SDL_KEYDOWN, SDL_SCANCODE_A)},
    };
    for (const auto& frame : frames) {
        EXPECT_EQ(DrainPushed(frame), 1);
        EXPECT_EQ(keyDown[SDL_SCANCODE_ESCAPE], 0);
    }
    // A request belongs to the drain that met it: the next one, with Escape up, starts again from
    // 0.
    EXPECT_EQ(DrainPushed({MakeKeyRecord(SDL_KEYDOWN, SDL_SCANCODE_A)}), 0);
    EXPECT_EQ(DrainPushed({}), 0);
}

TEST_F(Drain, EmptiesTheQueueAndForwardsEveryRecordInOrder)
{
    std::string out;
    const int quit = DrainPushed({MakeKeyRecord(SDL_KEYDOWN, SDL_SCANCODE_SPACE),
                                  MakeMouseButtonRecord(SDL_MOUSEBUTTONDOWN, 1, 2),
                                  MakeMouseMotionRecord(3, 4, 2, 2), OfType(SDL_USEREVENT),
                                  MakeMouseButtonRecord(SDL_MOUSEBUTTONUP, 3, 4)},
                                 &out);
    EXPECT_EQ(quit, 0);
    EXPECT_EQ(out, "md x=1 y=2\nmm x=3 y=4 dx=2 dy=2\nmu x=3 y=4\n");
    // With a null buffer the peek only counts what is queued.
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 0);
    EXPECT_EQ(keyDown[SDL_SCANCODE_SPACE], 1);

    osgGA::EventQueue::Events events;
    graphicsWindow->getEventQueue()->takeEvents(events);
    std::vector<int> kinds;
    for (const auto& event : events)
        kinds.push_back(event->asGUIEventAdapter()->getEventType());
    using GEA = osgGA::GUIEventAdapter;
    // The motion becomes a DRAG because it comes between the press and the release. The user event
    // leaves no entry.
    EXPECT_EQ(kinds, (std::vector<int>{GEA::KEYDOWN, GEA::PUSH, GEA::DRAG, GEA::RELEASE}));
}

TEST_F(Drain, AResizeReachesTheGraphicsWindowAndItsCamera)
{
    osg::ref_ptr<osg::Camera> camera = new osg::Camera;
    // Puts the camera among those the window adjusts when it is resized.
    camera->setGraphicsContext(graphicsWindow.get());
    camera->setViewport(0, 0, 320, 240);
    // Starts at an aspect of 320 / 240 = 1.33. Doubling the width and taking the height from 240
    // to 200 must bring it to 640 / 200 = 3.2.
    camera->setProjectionMatrixAsPerspective(30.0, 320.0 / 240.0, 1.0, 100.0);
    SDL_Event resized{};
    resized.type = SDL_WINDOWEVENT;
    resized.window.event = SDL_WINDOWEVENT_RESIZED;
    resized.window.data1 = 640;
    resized.window.data2 = 200;
    SDL_Event sizeChanged = resized;
    sizeChanged.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    sizeChanged.window.data1 = 100;  // SDL's twin of the same resize is not taken again
    EXPECT_EQ(DrainPushed({resized, sizeChanged}), 0);

    EXPECT_EQ(graphicsWindow->getTraits()->width, 640);
    EXPECT_EQ(graphicsWindow->getTraits()->height, 200);
    EXPECT_DOUBLE_EQ(camera->getViewport()->width(), 640.0);
    EXPECT_DOUBLE_EQ(camera->getViewport()->height(), 200.0);
    double fovy, aspect, zNear, zFar;
    ASSERT_TRUE(camera->getProjectionMatrixAsPerspective(fovy, aspect, zNear, zFar));
    EXPECT_NEAR(aspect, 640.0 / 200.0, 1e-6);
    // The window outlives this local camera, so the two are separated first.
    camera->setGraphicsContext(nullptr);
}

}  // namespace

// One turn takes a bounded part of a backlog and leaves the rest, in order, for the next;
// a quit at the backlog's end is acted on once the turns reach it.
TEST_F(Drain, TakesABoundedPartOfABacklogPerTurn)
{
    // With the quit record added, the queue holds three full turns and one record more: the fourth
    // turn takes the quit alone, hence the two 4s below.
    const int backlog = 3 * MAX_RECORDS_PER_DRAIN;
    for (int i = 0; i < backlog; ++i) {
        SDL_Event key = MakeKeyRecord(i % 2 ? SDL_KEYUP : SDL_KEYDOWN, SDL_SCANCODE_A);
        // A record that was not queued would upset the count of turns.
        ASSERT_EQ(SDL_PushEvent(&key), 1);
    }
    SDL_Event quit = OfType(SDL_QUIT);
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    int turns = 0, quitTurn = 0;
    while (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        const int before = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
        const int asked = DrainPushed({});
        ++turns;
        const int after = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
        EXPECT_LE(before - after, MAX_RECORDS_PER_DRAIN);
        if (asked && !quitTurn)
            quitTurn = turns;
        // Drops the forwarded keys so that they don't pile up over the turns.
        graphicsWindow->getEventQueue()->clear();
    }
    EXPECT_EQ(turns, 4);
    EXPECT_EQ(quitTurn, 4);
}

// A quit signal is a quit request of the turn that finds it, records or none.
TEST_F(Drain, AQuitSignalEndsTheTurn)
{
    quitSignal = 1;
    EXPECT_EQ(DrainPushed({}), 1);
    // The signal still stands after the first drain, so draining doesn't clear it.
    EXPECT_EQ(DrainPushed({MakeKeyRecord(SDL_KEYDOWN, SDL_SCANCODE_A)}), 1);
    // The fixture doesn't reset this global; left set, it would make later drains ask to quit.
    quitSignal = 0;
    EXPECT_EQ(DrainPushed({}), 0);
}

// While the model loads there is no graphics window: keys and quits are handled, mouse
// records let go unreported.
TEST_F(EventsOnly, DrainWithoutAGraphicsWindowDropsTheMouse)
{
    // Escape comes last, so the quit below also shows that dropped mouse records don't stop the
    // drain.
    const std::vector<SDL_Event> records = {MakeMouseButtonRecord(SDL_MOUSEBUTTONDOWN, 1, 2),
                                            MakeMouseMotionRecord(3, 4, 2, 2),
                                            MakeKeyRecord(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE)};
    for (SDL_Event record : records)
        SDL_PushEvent(&record);
    static int quit;
    const std::string out = Captured([] { quit = DrainEvents(nullptr); });
    EXPECT_EQ(quit, 1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(keyDown[SDL_SCANCODE_ESCAPE], 1);
}
