#include "viewer/load_model.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <exception>
#include <limits>
#include <string>
#include <typeinfo>

#include <cxxabi.h>

#include <pthread.h>
#include <sys/resource.h>
#include <time.h>

#include <SDL.h>
#include <osg/Referenced>
#include <osgDB/ReadFile>
#include <osgDB/Registry>

#include "hw/wiz.h"
#include "shell/reading_note.h"
#include "shell/thread_signal_stack.h"
#include "scene/prepare_model.h"
#include "viewer/drain_events.h"

namespace {

// Shared by the two threads, each holding a reference; the reader keeps it alive when the
// waiter gives up on it. The waits for the reader are timed on the monotonic clock, unless
// the C library cannot time a condition variable on it.
struct PendingModel : public osg::Referenced {
    PendingModel() : clock(CLOCK_MONOTONIC), done(false)
    {
        pthread_mutex_init(&mutex, NULL);
        pthread_condattr_t attributes;
        pthread_condattr_init(&attributes);
        if (pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC) != 0)
            clock = CLOCK_REALTIME;
        pthread_cond_init(&finished, &attributes);
        pthread_condattr_destroy(&attributes);
    }

    std::string file;
    osg::ref_ptr<osgDB::Options> options;
    pthread_mutex_t mutex;
    pthread_cond_t finished;
    clockid_t clock;  // the one finished is timed on
    bool done;
    osg::ref_ptr<osg::Node> node;

protected:
    ~PendingModel()
    {
        pthread_cond_destroy(&finished);
        pthread_mutex_destroy(&mutex);
    }
};

// With pending.mutex held: waits at most that many milliseconds for the reader to be done,
// and whether it is. The mutex is let go meanwhile and held again on return.
bool WaitForReader(PendingModel& pending, long milliseconds)
{
    timespec deadline;
    clock_gettime(pending.clock, &deadline);
    deadline.tv_sec += milliseconds / 1000;
    deadline.tv_nsec += (milliseconds % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    while (!pending.done)
        if (pthread_cond_timedwait(&pending.finished, &pending.mutex, &deadline) == ETIMEDOUT)
            return pending.done;
    return true;
}

}  // namespace

// The pad and the touchscreen are read as the frame loop reads them (once the hardware is
// open), and SDL's queue is emptied as the frame loop empties it (DrainEvents): a quit in it
// (Escape from the pad or a keyboard, a closed window) is acted on, and a flood of input
// never fills it.
static bool QuitRequested()
{
    if (timerRunning)
        WIZ_PollInput();
    return DrainEvents(NULL) != 0;
}

// Called in a handler: says what it caught, by its type and, for a standard exception, what
// it says, where that is more than its type's name. Nothing here allocates but the name's
// demangling, which falls back to the type's own name.
static void SayWhatWasThrown(const std::string& file, const char* thrower)
{
    const char* what = NULL;
    try {
        throw;
    } catch (const std::exception& exception) {
        what = exception.what();
    } catch (...) {
    }
    const std::type_info* type = abi::__cxa_current_exception_type();
    int status = -1;
    char* demangled = type ? abi::__cxa_demangle(type->name(), NULL, NULL, &status) : NULL;
    const char* name = demangled ? demangled : type ? type->name() : "an exception";
    if (what && *what && strcmp(what, name) != 0)
        fprintf(stderr, "Can't read %s: %s threw %s (%s)\n", file.c_str(), thrower, name, what);
    else
        fprintf(stderr, "Can't read %s: %s threw %s\n", file.c_str(), thrower, name);
    free(demangled);
}

// Reads the model and prepares it for the frames. Whatever a reader or the preparation
// throws (std::bad_alloc on a huge model) is a model that could not be loaded, said in a
// line. Here a long preparation leaves the window as responsive to a quit as a long read does.
static osg::ref_ptr<osg::Node> ReadAndPrepare(const std::string& file, osgDB::Options* options)
{
    osg::ref_ptr<osg::Node> node;
    const char* thrower = "the reader";
    try {
        node = osgDB::readNodeFile(file, options);
        thrower = "its preparation";
        if (node)
            PrepareModel(*node, file.c_str());
    } catch (...) {
        SayWhatWasThrown(file, thrower);
        node = NULL;
    }
    return node;
}

// argument: the PendingModel, with the reference StartReader took for this thread, which
// lets it go as it ends.
static void* RunReader(void* argument)
{
    PendingModel& pending = *static_cast<PendingModel*>(argument);
    void* signalStack = GiveThreadSignalStack();
    osg::ref_ptr<osg::Node> node = ReadAndPrepare(pending.file, pending.options.get());
    NoteReadingDone();
    osgDB::Registry::instance()->clearObjectCache();
    pthread_mutex_lock(&pending.mutex);
    pending.node = node;
    pending.done = true;
    pthread_cond_signal(&pending.finished);
    pthread_mutex_unlock(&pending.mutex);
    TakeBackThreadSignalStack(signalStack);
    pending.unref();
    return NULL;
}

size_t ReaderStackSizeFor(bool known, rlim_t limit)
{
    if (!known)
        return ORDINARY_STACK_LIMIT + READER_STACK_HEADROOM;
    // Compared in rlim_t, which holds any limit (RLIM_INFINITY its largest value).
    if (limit > READER_STACK_BOUND - READER_STACK_HEADROOM)
        return READER_STACK_BOUND;
    return std::max(ORDINARY_STACK_LIMIT, static_cast<size_t>(limit)) + READER_STACK_HEADROOM;
}

size_t ReaderStackSize()
{
    rlimit limit;
    limit.rlim_cur = 0;
    limit.rlim_max = 0;
    const bool known = getrlimit(RLIMIT_STACK, &limit) == 0;
    return ReaderStackSizeFor(known, limit.rlim_cur);
}

// The reader takes no signals but the fatal ones: the quit signals are this thread's to
// see, and none interrupts a read.
static bool StartReader(const osg::ref_ptr<PendingModel>& pending, pthread_t& reader)
{
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return false;
    bool started = pthread_attr_setstacksize(&attributes, ReaderStackSize()) == 0;
    if (started) {
        sigset_t quitSignals, previous;
        sigemptyset(&quitSignals);
        static const int signals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
        for (std::size_t i = 0; i < sizeof signals / sizeof signals[0]; ++i)
            sigaddset(&quitSignals, signals[i]);
        pthread_sigmask(SIG_BLOCK, &quitSignals, &previous);
        pending->ref();  // the reader's
        started = pthread_create(&reader, &attributes, RunReader, pending.get()) == 0;
        if (!started)
            pending->unref();
        pthread_sigmask(SIG_SETMASK, &previous, NULL);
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

// The read started last, until it is taken, and its thread.
static osg::ref_ptr<PendingModel> reading;
static pthread_t reader;

bool StartReadingModel(const char* name, osgDB::Options* options)
{
    const osg::ref_ptr<PendingModel> pending = new PendingModel;
    pending->file = name;
    pending->options = ReadingImagesOnce(options);
    NoteReadingModel(name);
    if (!StartReader(pending, reader)) {
        NoteReadingDone();
        fprintf(stderr, "Can't start a thread to read %s\n", name);
        return false;
    }
    reading = pending;
    return true;
}

bool ReadingModel()
{
    return reading.valid();
}

bool ModelReadDone()
{
    if (!reading)
        return false;
    pthread_mutex_lock(&reading->mutex);
    const bool done = reading->done;
    pthread_mutex_unlock(&reading->mutex);
    return done;
}

bool WaitForModelRead()
{
    pthread_mutex_lock(&reading->mutex);
    while (!WaitForReader(*reading, 20)) {
        pthread_mutex_unlock(&reading->mutex);
        // A quit is kept even where the reader ends meanwhile: its record is gone from the
        // queue, and the frame loop would never see it.
        if (QuitRequested())
            return false;
        pthread_mutex_lock(&reading->mutex);
    }
    pthread_mutex_unlock(&reading->mutex);
    return true;
}

osg::ref_ptr<osg::Node> TakeReadModel(std::string& file)
{
    pthread_join(reader, NULL);
    const osg::ref_ptr<osg::Node> node = reading->node;
    file = reading->file;
    reading = NULL;
    return node;
}

osg::ref_ptr<osg::Node> LoadModel(const char* name, osgDB::Options* options, int& quit)
{
    if (!StartReadingModel(name, options))
        return NULL;
    if (!WaitForModelRead()) {
        quit = 1;
        return NULL;
    }
    std::string file;
    return TakeReadModel(file);
}
