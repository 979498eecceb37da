// tslib's entry points, taken from libts.so.0 the first time they are asked for. The program
// does not link tslib: a library loaded at start joins every symbol lookup made there, and
// most runs never open a touchscreen.
#pragma once

#include <cstdarg>

#include <tslib.h>

struct TslibCalls {
    struct tsdev* (*open)(const char* name, int nonblock);
    int (*config)(struct tsdev* device);
    int (*fd)(struct tsdev* device);
    int (*read)(struct tsdev* device, struct ts_sample* samples, int count);
    int (*close)(struct tsdev* device);
    int (**errorFn)(const char* format, va_list arguments);  // tslib's own ts_error_fn
};

extern const char tslibName[];  // "libts.so.0"

// The calls, the library loaded on the first call and kept until exit; null when it cannot
// be loaded or lacks one of them, which is said once on standard error.
const TslibCalls* WIZ_LoadTslib();
