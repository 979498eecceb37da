// The cost of the viewer's own per-frame work, without rendering: the hardware input poll,
// the adapter to the scene graph's event queue, and one frame's poll, drain and handling.
// Each benchmark also reports heap allocations per iteration, ours apart from those of
// OpenSceneGraph's event objects.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <benchmark/benchmark.h>
#include <osgGA/EventVisitor>
#include <osgViewer/GraphicsWindow>
#include <osgViewer/Viewer>

#include "events/event_records.h"
#include "tests/support/allocation_counter.h"
#include "hw/registers.h"
#include "hw/wiz.h"
#include "controls/controls.h"
#include "viewer/drain_events.h"
#include "viewer/run_viewer.h"
#include "viewer/translate_event.h"

namespace {

const std::uint32_t allButtons = 0x00FF0F40u;  // the thirteen mapped buttons
const int countedIterations = 200;

void HoldButtons(std::uint32_t word)
{
    registers16[BUTTON_PAD_LOW / 2] = static_cast<std::uint16_t>(~word);
    registers16[BUTTON_PAD_HIGH / 2] = static_cast<std::uint16_t>(~word >> 16);
}

void Drain()
{
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

struct Handheld {
    Handheld()
    {
        setenv("TSLIB_TSDEVICE", "", 1);  // no touchscreen: the button path alone
        SDL_Init(SDL_INIT_EVENTS);
        if (WIZ_HardwareOpen() != 0)
            abort();
    }
    ~Handheld()
    {
        WIZ_HardwareClose();
        SDL_Quit();
    }
};

void Report(benchmark::State& state, AllocationCount count)
{
    state.counters["allocs_ours"] = static_cast<double>(count.ours) / countedIterations;
    state.counters["allocs_osg"] = static_cast<double>(count.osg) / countedIterations;
}

// Runs `iteration` in the timed loop, taking `cleanup` out of the timing every `batch`
// iterations; then counts the allocations of more iterations, untimed.
template <typename Iteration, typename Cleanup>
void Measure(benchmark::State& state, Iteration iteration, Cleanup cleanup, int batch)
{
    for (int warmUp = 0; warmUp < 3 * batch; ++warmUp) {
        iteration(warmUp);
        if (warmUp % batch == batch - 1)
            cleanup();
    }
    int n = 0;
    for (auto _ : state) {
        iteration(n);
        if (++n % batch == 0) {
            state.PauseTiming();
            cleanup();
            state.ResumeTiming();
        }
    }
    cleanup();
    AllocationCount total;
    for (int i = 0; i < countedIterations; ++i) {
        const AllocationCount one = CountAllocations([&] { iteration(i); });
        total.ours += one.ours;
        total.osg += one.osg;
        if (i % batch == batch - 1)
            cleanup();
    }
    cleanup();
    Report(state, total);
}

void BM_PollInputIdle(benchmark::State& state)
{
    Handheld handheld;
    HoldButtons(0);
    Measure(state, [](int) { WIZ_PollInput(); }, Drain, 1000);
}
BENCHMARK(BM_PollInputIdle);

void BM_PollInputBusy(benchmark::State& state)
{
    Handheld handheld;
    // Every poll sees all thirteen buttons change: 13 key records.
    Measure(state, [](int i) {
        HoldButtons(i % 2 ? 0 : allButtons);
        WIZ_PollInput();
    }, Drain, 1000);
    state.SetItemsProcessed(state.iterations() * 13);
}
BENCHMARK(BM_PollInputBusy);

void BM_TranslateEvent(benchmark::State& state, SDL_Event record)
{
    osg::ref_ptr<osgGA::EventQueue> queue = new osgGA::EventQueue;
    Measure(state, [&](int) { benchmark::DoNotOptimize(TranslateEvent(record, *queue)); },
            [&] { queue->clear(); }, 1000);
}

SDL_Event Resize()
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_RESIZED;
    e.window.data1 = 640;
    e.window.data2 = 480;
    return e;
}

BENCHMARK_CAPTURE(BM_TranslateEvent, key_down, MakeKeyRecord(SDL_KEYDOWN, SDL_SCANCODE_SPACE));
BENCHMARK_CAPTURE(BM_TranslateEvent, key_up, MakeKeyRecord(SDL_KEYUP, SDL_SCANCODE_SPACE));
BENCHMARK_CAPTURE(BM_TranslateEvent, mouse_motion, MakeMouseMotionRecord(100, 120, 3, 4));
BENCHMARK_CAPTURE(BM_TranslateEvent, mouse_down, MakeMouseButtonRecord(SDL_MOUSEBUTTONDOWN, 100, 120));
BENCHMARK_CAPTURE(BM_TranslateEvent, mouse_up, MakeMouseButtonRecord(SDL_MOUSEBUTTONUP, 100, 120));
BENCHMARK_CAPTURE(BM_TranslateEvent, resize, Resize());

// One frame of the loop's own work: the input poll, then the drain with the adapter and
// the loop's handling. The busy frame has 13 key records from the buttons and the two
// mouse records a touch produces; those are pushed as the touchscreen reader would.
// The busy frames print two trace lines each; standard output, line-buffered as the viewer
// runs it, costs a write per line; fully buffered (for comparison) a write per 4 KB.
void BM_FrameOverhead(benchmark::State& state, bool busy, int buffering)
{
    Handheld handheld;
    osg::ref_ptr<osgViewer::GraphicsWindowEmbedded> graphicsWindow =
        new osgViewer::GraphicsWindowEmbedded(0, 0, 320, 240);
    // The trace lines go to /dev/null while this runs, so no terminal slows them.
    fflush(stdout);
    const int savedStdout = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    setvbuf(stdout, nullptr, buffering, 0);
    Measure(state, [&](int i) {
        if (busy) {
            HoldButtons(i % 2 ? 0 : allButtons);
        }
        WIZ_PollInput();
        if (busy) {
            SDL_Event down = MakeMouseButtonRecord(SDL_MOUSEBUTTONDOWN, 100, 100 + i % 7);
            SDL_Event move = MakeMouseMotionRecord(101, 100 + i % 7, 1, 0);
            SDL_PushEvent(&down);
            SDL_PushEvent(&move);
        }
        benchmark::DoNotOptimize(DrainEvents(graphicsWindow.get()));
    }, [&] { graphicsWindow->getEventQueue()->clear(); }, 100);
    fflush(stdout);
    dup2(savedStdout, 1);
    close(savedStdout);
    close(null);
}
BENCHMARK_CAPTURE(BM_FrameOverhead, idle, false, _IOLBF);
BENCHMARK_CAPTURE(BM_FrameOverhead, busy, true, _IOLBF);
BENCHMARK_CAPTURE(BM_FrameOverhead, busy_fully_buffered, true, _IOFBF);

// The controls' handlers in a frame in which no key changes and no overlay is on: what the
// viewer's event traversal runs them with, a frame event, handed to each in turn.
void BM_ControlsIdleFrame(benchmark::State& state)
{
    osgViewer::Viewer viewer;
    viewer.setUpViewerAsEmbeddedInWindow(0, 0, 320, 240);
    osg::ref_ptr<osgGA::TrackballManipulator> trackball = new osgGA::TrackballManipulator;
    viewer.setCameraManipulator(trackball.get());
    AddControls(viewer, trackball.get(), 320, 240);
    osg::ref_ptr<osgGA::GUIEventAdapter> frame = new osgGA::GUIEventAdapter;
    frame->setEventType(osgGA::GUIEventAdapter::FRAME);
    osg::ref_ptr<osgGA::EventVisitor> visitor = new osgGA::EventVisitor;
    visitor->setActionAdapter(&viewer);
    const osgViewer::View::EventHandlers& handlers = viewer.getEventHandlers();
    Measure(state, [&](int i) {
        frame->setTime(i / 60.0);
        for (const auto& handler : handlers)
            handler->handle(frame.get(), nullptr, visitor.get());
    }, [] {}, 100);
}
BENCHMARK(BM_ControlsIdleFrame);

}  // namespace

int main(int argc, char** argv)
{
    if (!InstallAllocationCounter())
        return 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
