#include "touch/touch.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <linux/input.h>
#include <stdint.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include "events/event_records.h"
#include "touch/tslib_calls.h"

struct tsdev* tsDevice = NULL;
int tsFd = -2;
int touchPressed = 0;
int lastTouchX = 0;
int lastTouchY = 0;

static const char defaultTouchDevice[] = "/dev/input/event0";
static const TslibCalls* tslib = NULL;  // set once a touchscreen is to be opened

// tslib's own error printer: while wizview uses the touchscreen, a silent one stands in
// for it. tslib 1.22 crashes inside its printer on some bad configuration lines, and floods
// standard error on every read of a device that is not what its configuration expects.
static int (*tslibErrorPrinter)(const char*, va_list) = NULL;

static int PrintNothing(const char*, va_list)
{
    return 0;
}

static void SilenceTslib()
{
    if (*tslib->errorFn != PrintNothing) {
        tslibErrorPrinter = *tslib->errorFn;
        *tslib->errorFn = PrintNothing;
    }
}

static void RestoreTslibErrors()
{
    if (*tslib->errorFn == PrintNothing)
        *tslib->errorFn = tslibErrorPrinter;
}

// The raw module the configuration names first (tslib reads TSLIB_CONFFILE, else its
// default /etc/ts.conf); empty when there is none.
static std::string RawModuleName()
{
    const char* path = getenv("TSLIB_CONFFILE");
    FILE* conf = fopen(path ? path : "/etc/ts.conf", "r");
    if (!conf)
        return "";
    std::string name;
    char line[512], keyword[32], module[64];
    while (fgets(line, sizeof line, conf)) {
        if (sscanf(line, " %31s %63s", keyword, module) == 2 && std::string(keyword) == "module_raw") {
            name = module;
            break;
        }
    }
    fclose(conf);
    return name;
}

// tslib's "input" module reads Linux input event devices only; on anything else (a FIFO,
// /dev/zero, a regular file) it prints "Selected device is not a Linux input event device"
// at every read.
static bool ReadableByRawModule(int fd)
{
    int version;
    return RawModuleName() != "input" || ioctl(fd, EVIOCGVERSION, &version) == 0;
}

int WIZ_TouchOpen()
{
    const char* name = getenv("TSLIB_TSDEVICE");
    tsFd = -1;
    if (!name)
        name = defaultTouchDevice;
    // tslib opens the device before anything else, so a name that leads nowhere (the
    // default one on most desktops) fails without the library.
    struct stat device;
    if (stat(name, &device) != 0)
        return -1;
    tslib = WIZ_LoadTslib();
    if (!tslib)
        return -1;
    SilenceTslib();
    tsDevice = tslib->open(name, 1);
    if (!tsDevice) {
        RestoreTslibErrors();
        return -1;
    }
    // A device whose configuration failed must never be read: close it at once. So is one
    // that the configuration's raw module cannot read: tslib would complain at every read.
    if (tslib->config(tsDevice) < 0 || !ReadableByRawModule(tslib->fd(tsDevice))) {
        tslib->close(tsDevice);
        tsDevice = NULL;
        RestoreTslibErrors();
        return -1;
    }
    printf("Using tslib touchscreen\n");
    tsFd = tslib->fd(tsDevice);
    return tsFd;
}

void WIZ_TouchClose()
{
    if (tsFd < 0)
        return;
    tslib->close(tsDevice);
    tsDevice = NULL;
    tsFd = -1;
    RestoreTslibErrors();
}

// to - from, saturated to the range of int, since a driver may report any coordinates.
static int Distance(int to, int from)
{
    const int64_t d = static_cast<int64_t>(to) - from;
    if (d > INT_MAX)
        return INT_MAX;
    if (d < INT_MIN)
        return INT_MIN;
    return static_cast<int>(d);
}

SDL_Event* WIZ_FillTouchMotion(SDL_Event* motion, const struct ts_sample* sample)
{
    *motion = MakeMouseMotionRecord(sample->x, sample->y, Distance(sample->x, lastTouchX),
                                    Distance(sample->y, lastTouchY));
    return motion;
}

static bool Moved(const SDL_Event& motion)
{
    return motion.motion.xrel != 0 || motion.motion.yrel != 0;
}

static void PushButton(Uint32 type, const struct ts_sample& sample)
{
    lastTouchX = sample.x;
    lastTouchY = sample.y;
    SDL_Event button = MakeMouseButtonRecord(type, sample.x, sample.y);
    SDL_PushEvent(&button);
    touchPressed = type == SDL_MOUSEBUTTONDOWN ? 1 : 0;
}

void WIZ_PollTouch()
{
    struct ts_sample sample;
    SDL_Event motion;
    bool motionPending = false;

    for (int taken = 0; taken < touchSamplesPerPoll && tslib->read(tsDevice, &sample, 1) > 0; ++taken) {
        const bool wasDown = touchPressed & 1;
        const bool isDown = sample.pressure != 0;
        if (wasDown == isDown) {
            if (isDown) {
                WIZ_FillTouchMotion(&motion, &sample);
                motionPending = true;
            }
            continue;
        }
        // A press or a release ends this frame's reading; later samples wait for the next.
        if (isDown) {
            PushButton(SDL_MOUSEBUTTONDOWN, sample);
        } else {
            WIZ_FillTouchMotion(&motion, &sample);
            if (Moved(motion))
                SDL_PushEvent(&motion);
            PushButton(SDL_MOUSEBUTTONUP, sample);
        }
        return;
    }

    if (motionPending && Moved(motion)) {
        lastTouchX = motion.motion.x;
        lastTouchY = motion.motion.y;
        SDL_PushEvent(&motion);
    }
}
