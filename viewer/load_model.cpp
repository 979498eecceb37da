#include "viewer/load_model.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <condition_variable>
#include <csignal>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <pthread.h>

#include <SDL.h>
#include <osgDB/ReadFile>
#include <osgDB/Registry>

#include "hw/wiz.h"
#include "shell/quit_flag.h"
#include "shell/window_input.h"
#include "viewer/run_viewer.h"
#include "scene/prepare_model.h"

namespace {

// Shared by the two threads; the reader keeps it alive when the waiter gives up on it.
struct PendingModel {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    osg::ref_ptr<osg::Node> node;
};

}  // namespace

// The pad and the touchscreen are read as the frame loop reads them (once the hardware is
// open), and SDL's queue is emptied as the frame loop empties it: a quit in it (Escape from
// the pad or a keyboard, a closed window) is acted on, and a flood of input never fills it
// (full, at 65 535 events, SDL drops whatever comes next, a quit included). The window
// system's input is fetched only when there is some: the fetch costs ten times the rest of
// a turn, and the turns a load takes vary with the machine's load.
static bool QuitRequested()
{
    if (timerRunning)
        WIZ_PollInput();
    PumpWindowInput();
    bool quit = false;
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        // Mouse and touch records are let go unreported: there is no model to turn yet.
        if (event.type == SDL_MOUSEMOTION || event.type == SDL_MOUSEBUTTONDOWN ||
            event.type == SDL_MOUSEBUTTONUP || event.type == SDL_MOUSEWHEEL)
            continue;
        if (HandleEvent(event))
            quit = true;
    }
    return quit || quitSignal;
}

// The reader takes no signals: they are this thread's to see, and none interrupts a read.
static std::thread StartReader(const std::shared_ptr<PendingModel>& pending, const char* name,
                               osgDB::Options* options)
{
    sigset_t quitSignals, previous;
    sigemptyset(&quitSignals);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
        sigaddset(&quitSignals, signal);
    pthread_sigmask(SIG_BLOCK, &quitSignals, &previous);
    std::thread reader([pending, file = std::string(name), held = osg::ref_ptr<osgDB::Options>(options)] {
        osg::ref_ptr<osg::Node> node;
        // Whatever a reader or the optimizer throws (std::bad_alloc on a huge model) is a
        // model that could not be loaded.
        try {
            node = osgDB::readNodeFile(file, held.get());
            // Here a long optimization leaves the window as responsive to a quit as a long
            // read does.
            if (node)
                PrepareModel(*node, file.c_str());
        } catch (...) {
            node = nullptr;
        }
        osgDB::Registry::instance()->clearObjectCache();
        std::lock_guard<std::mutex> lock(pending->mutex);
        pending->node = node;
        pending->done = true;
        pending->finished.notify_one();
    });
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return reader;
}

// Exporters often write one texture per material, each naming the same image file: read
// with these options, a file is decoded once and its textures share the image. The
// scene-graph library's cache holds the images for the load alone (see the reader).
static osg::ref_ptr<osgDB::Options> ReadingImagesOnce(const osgDB::Options* given)
{
    osg::ref_ptr<osgDB::Options> options = given ? given->cloneOptions() : new osgDB::Options;
    options->setObjectCacheHint(
        static_cast<osgDB::Options::CacheHintOptions>(options->getObjectCacheHint() | osgDB::Options::CACHE_IMAGES));
    return options;
}

osg::ref_ptr<osg::Node> LoadModel(const char* name, osgDB::Options* options, int& quit)
{
    auto pending = std::make_shared<PendingModel>();
    std::thread reader = StartReader(pending, name, ReadingImagesOnce(options).get());
    std::unique_lock<std::mutex> lock(pending->mutex);
    while (!pending->finished.wait_for(lock, std::chrono::milliseconds(20), [&] { return pending->done; })) {
        lock.unlock();
        const bool giveUp = QuitRequested();
        lock.lock();
        if (giveUp && !pending->done) {
            quit = 1;
            reader.detach();
            return nullptr;
        }
    }
    lock.unlock();
    reader.join();
    return pending->node;
}
