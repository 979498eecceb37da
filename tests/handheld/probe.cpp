// Loaded into wizview with LD_PRELOAD, as code a user loads into the process would be.
// At the first buffer swap it reads the hardware timer through the executable's exported
// WIZ_TimerRead() and reports the count on stderr. At exit it reports how many descriptors
// and mappings of the register window the process still holds. And on request:
//   PROBE_EVENTS          log the kind of every record the frame loop takes (with the
//                         scancode of a key), and every frame
//   PROBE_TURNS           log every look at SDL's queue that finds it empty: with no input
//                         coming, one a turn of the frame loop (and of the wait while the
//                         model loads)
//   PROBE_PUMPS           log every fetch of the window system's input (SDL_PumpEvents)
//   PROBE_COPY=FILE       write that log to FILE as well, for a test of a viewer started
//                         without standard error (the file is kept on a descriptor above
//                         the standard ones, which stay as the viewer was given them)
//   PROBE_QUIT_AFTER=N    ask the viewer to quit (an SDL_QUIT, as a window manager would)
//                         after N frames, reporting resident memory after N/10 and N frames
//   PROBE_EXIT_AFTER=N    end the process with exit(7) inside the Nth buffer swap, as a
//                         library may
//   PROBE_KEEP_LIBRARIES  make dlclose a no-op, so that a leak report at exit can still name
//                         the libraries (the GL drivers) whose memory it lists
//   PROBE_GL_ERRORS       before every buffer swap, read and log every GL error still set
//                         (glGetError); at the first, also log the context's GL version and
//                         provoke one known error, read back at once, so that a test can see
//                         that the GL's own error reports reach it
//   PROBE_NO_THREADS      make every pthread_create fail with EAGAIN, as where no stack can
//                         be had for a thread
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <SDL.h>

std::uint32_t WIZ_TimerRead();

namespace {

template <typename Function>
Function Real(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

const bool logEvents = getenv("PROBE_EVENTS") != nullptr;
const bool logTurns = getenv("PROBE_TURNS") != nullptr;
const bool logPumps = getenv("PROBE_PUMPS") != nullptr;
const bool keepLibraries = getenv("PROBE_KEEP_LIBRARIES") != nullptr;
const bool logGLErrors = getenv("PROBE_GL_ERRORS") != nullptr;
const bool noThreads = getenv("PROBE_NO_THREADS") != nullptr;
const long quitAfter = getenv("PROBE_QUIT_AFTER") ? atol(getenv("PROBE_QUIT_AFTER")) : 0;
const long exitAfter = getenv("PROBE_EXIT_AFTER") ? atol(getenv("PROBE_EXIT_AFTER")) : 0;

int copyFd = -1;

__attribute__((constructor)) void OpenCopy()
{
    const char* path = getenv("PROBE_COPY");
    if (!path)
        return;
    const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    copyFd = fcntl(fd, F_DUPFD_CLOEXEC, 100);
    close(fd);
}

__attribute__((format(printf, 1, 2))) void LogEvent(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    if (copyFd >= 0) {
        va_list copy;
        va_copy(copy, arguments);
        vdprintf(copyFd, format, copy);
        va_end(copy);
    }
    vfprintf(stderr, format, arguments);
    va_end(arguments);
}

long ResidentKilobytes()
{
    long pages = 0, resident = 0;
    if (FILE* f = fopen("/proc/self/statm", "r")) {
        if (fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

bool IsRegisterWindow(const char* name)
{
    return strstr(name, "/dev/mem") || strstr(name, "memfd:wizview-registers");
}

__attribute__((destructor)) void ReportAtExit()
{
    int descriptors = 0, mappings = 0;
    if (DIR* fds = opendir("/proc/self/fd")) {
        while (dirent* entry = readdir(fds)) {
            char path[300], target[512];
            snprintf(path, sizeof path, "/proc/self/fd/%s", entry->d_name);
            const ssize_t n = readlink(path, target, sizeof target - 1);
            if (n > 0) {
                target[n] = '\0';
                descriptors += IsRegisterWindow(target);
            }
        }
        closedir(fds);
    }
    if (FILE* maps = fopen("/proc/self/maps", "r")) {
        char line[1024];
        while (fgets(line, sizeof line, maps))
            mappings += IsRegisterWindow(line);
        fclose(maps);
    }
    fprintf(stderr, "probe: at exit: register descriptors %d, register mappings %d\n", descriptors, mappings);
}

const char* KindOf(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_KEYDOWN: return "key-down";
    case SDL_KEYUP: return "key-up";
    case SDL_MOUSEMOTION: return "mouse-motion";
    case SDL_MOUSEBUTTONDOWN: return "mouse-down";
    case SDL_MOUSEBUTTONUP: return "mouse-up";
    default: return nullptr;
    }
}

const unsigned noError = 0, versionName = 0x1F02, notACapability = 0x0001;

// Through SDL, so that the probe works in whichever GL context the viewer made.
void LogGLErrors(long swap)
{
    static auto getError = reinterpret_cast<unsigned (*)()>(SDL_GL_GetProcAddress("glGetError"));
    static auto getString = reinterpret_cast<const unsigned char* (*)(unsigned)>(SDL_GL_GetProcAddress("glGetString"));
    static auto enable = reinterpret_cast<void (*)(unsigned)>(SDL_GL_GetProcAddress("glEnable"));
    if (!getError || !getString || !enable) {
        fprintf(stderr, "probe: no glGetError, glGetString or glEnable\n");
        return;
    }
    for (int i = 0; i < 16; ++i) {
        const unsigned error = getError();
        if (error == noError)
            break;
        fprintf(stderr, "probe: GL error 0x%04x before swap %ld\n", error, swap);
    }
    if (swap == 1) {
        fprintf(stderr, "probe: GL version %s\n", reinterpret_cast<const char*>(getString(versionName)));
        enable(notACapability);
        fprintf(stderr, "probe: provoked GL error 0x%04x\n", getError());
        if (getError() != noError)
            fprintf(stderr, "probe: GL error left after the provoked one\n");
    }
}

}  // namespace

namespace {

void LogTaken(const SDL_Event* event)
{
    if (!logEvents || !event)
        return;
    if (const char* kind = KindOf(*event)) {
        if (event->type == SDL_KEYDOWN || event->type == SDL_KEYUP)
            LogEvent("probe: event %s %d%s\n", kind, static_cast<int>(event->key.keysym.scancode),
                     event->key.repeat ? " repeat" : "");
        else
            LogEvent("probe: event %s\n", kind);
    }
}

}  // namespace

// The viewer takes its events with either call.
extern "C" int SDL_PollEvent(SDL_Event* event)
{
    static auto real = Real<int (*)(SDL_Event*)>("SDL_PollEvent");
    const int taken = real(event);
    if (taken)
        LogTaken(event);
    return taken;
}

extern "C" int SDL_PeepEvents(SDL_Event* events, int count, SDL_eventaction action, Uint32 minType, Uint32 maxType)
{
    static auto real = Real<int (*)(SDL_Event*, int, SDL_eventaction, Uint32, Uint32)>("SDL_PeepEvents");
    const int taken = real(events, count, action, minType, maxType);
    if (action == SDL_GETEVENT && events)
        for (int i = 0; i < taken; ++i)
            LogTaken(&events[i]);
    if (logTurns && action == SDL_GETEVENT && taken == 0)
        LogEvent("probe: turn\n");
    return taken;
}

extern "C" void SDL_PumpEvents(void)
{
    if (logPumps)
        LogEvent("probe: pump\n");
    static auto real = Real<void (*)(void)>("SDL_PumpEvents");
    real();
}

extern "C" void SDL_GL_SwapWindow(SDL_Window* window)
{
    static bool reported = false;
    if (!reported) {
        reported = true;
        fprintf(stderr, "probe: WIZ_TimerRead() = %u\n", WIZ_TimerRead());
    }
    static long frames = 0;
    if (logGLErrors)
        LogGLErrors(frames + 1);
    if (logEvents)
        LogEvent("probe: frame\n");
    static auto real = Real<void (*)(SDL_Window*)>("SDL_GL_SwapWindow");
    real(window);

    ++frames;
    if (frames == exitAfter)
        exit(7);
    if (quitAfter > 0) {
        if (frames == quitAfter / 10)
            fprintf(stderr, "probe: resident after %ld frames: %ld kB\n", frames, ResidentKilobytes());
        if (frames == quitAfter) {
            fprintf(stderr, "probe: resident after %ld frames: %ld kB\n", frames, ResidentKilobytes());
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    }
}

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*run)(void*), void* argument)
{
    if (noThreads)
        return EAGAIN;
    static auto real = Real<int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*)>("pthread_create");
    return real(thread, attributes, run, argument);
}

extern "C" int dlclose(void* handle)
{
    if (keepLibraries)
        return 0;
    static auto real = Real<int (*)(void*)>("dlclose");
    return real(handle);
}
