#include "viewer/load_model.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <condition_variable>
#include <csignal>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>

#include <pthread.h>
#include <sys/resource.h>

#include <SDL.h>
#include <osgDB/ReadFile>
#include <osgDB/Registry>

#include "hw/wiz.h"
#include "shell/reading_note.h"
#include "shell/thread_signal_stack.h"
#include "scene/prepare_model.h"
#include "viewer/drain_events.h"

namespace {

// Shared by the two threads; the reader keeps it alive when the waiter gives up on it.
struct PendingModel {
    std::string file;
    osg::ref_ptr<osgDB::Options> options;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    osg::ref_ptr<osg::Node> node;
};

}  // namespace

// The pad and the touchscreen are read as the frame loop reads them (once the hardware is
// open), and SDL's queue is emptied as the frame loop empties it (DrainEvents): a quit in it
// (Escape from the pad or a keyboard, a closed window) is acted on, and a flood of input
// never fills it.
static bool QuitRequested()
{
    if (timerRunning)
        WIZ_PollInput();
    return DrainEvents(nullptr) != 0;
}

// Reads the model and prepares it for the frames. Whatever a reader or the preparation
// throws (std::bad_alloc on a huge model) is a model that could not be loaded. Here a long
// preparation leaves the window as responsive to a quit as a long read does.
static osg::ref_ptr<osg::Node> ReadAndPrepare(const std::string& file, osgDB::Options* options)
{
    osg::ref_ptr<osg::Node> node;
    try {
        node = osgDB::readNodeFile(file, options);
        if (node)
            PrepareModel(*node, file.c_str());
    } catch (...) {
        node = nullptr;
    }
    return node;
}

static void* RunReader(void* argument)
{
    const std::unique_ptr<std::shared_ptr<PendingModel>> held(static_cast<std::shared_ptr<PendingModel>*>(argument));
    PendingModel& pending = **held;
    void* signalStack = GiveThreadSignalStack();
    osg::ref_ptr<osg::Node> node = ReadAndPrepare(pending.file, pending.options.get());
    NoteReadingDone();
    osgDB::Registry::instance()->clearObjectCache();
    {
        std::lock_guard<std::mutex> lock(pending.mutex);
        pending.node = node;
        pending.done = true;
        pending.finished.notify_one();
    }
    TakeBackThreadSignalStack(signalStack);
    return nullptr;
}

size_t ReaderStackSize()
{
    const size_t ordinary = 8u << 20;
    rlimit limit {};
    if (getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return UNLIMITED_READER_STACK;
    // In rlim_t: a limit beyond a 32-bit size_t asks for the most there is, which fails to start.
    const rlim_t wanted = std::max<rlim_t>(ordinary, limit.rlim_cur) + READER_STACK_HEADROOM;
    return wanted > SIZE_MAX ? SIZE_MAX : static_cast<size_t>(wanted);
}

// The reader takes no signals but the fatal ones: the quit signals are this thread's to
// see, and none interrupts a read.
static bool StartReader(const std::shared_ptr<PendingModel>& pending, pthread_t& reader)
{
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return false;
    bool started = pthread_attr_setstacksize(&attributes, ReaderStackSize()) == 0;
    if (started) {
        sigset_t quitSignals, previous;
        sigemptyset(&quitSignals);
        for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
            sigaddset(&quitSignals, signal);
        pthread_sigmask(SIG_BLOCK, &quitSignals, &previous);
        auto* handed = new std::shared_ptr<PendingModel>(pending);
        started = pthread_create(&reader, &attributes, RunReader, handed) == 0;
        if (!started)
            delete handed;
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    }
    pthread_attr_destroy(&attributes);
    return started;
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
    pending->file = name;
    pending->options = ReadingImagesOnce(options);
    NoteReadingModel(name);
    pthread_t reader;
    if (!StartReader(pending, reader)) {
        NoteReadingDone();
        fprintf(stderr, "Can't start a thread to read %s\n", name);
        return nullptr;
    }
    std::unique_lock<std::mutex> lock(pending->mutex);
    while (!pending->finished.wait_for(lock, std::chrono::milliseconds(20), [&] { return pending->done; })) {
        lock.unlock();
        const bool giveUp = QuitRequested();
        lock.lock();
        if (giveUp && !pending->done) {
            quit = 1;
            pthread_detach(reader);
            return nullptr;
        }
    }
    lock.unlock();
    pthread_join(reader, nullptr);
    return pending->node;
}
