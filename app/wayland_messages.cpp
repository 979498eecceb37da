#include "app/wayland_messages.h"

#include <cstdarg>
#include <cstdio>

#include <dlfcn.h>

typedef void (*LogHandler)(const char*, va_list);
typedef void (*SetLogHandler)(LogHandler);

static void DropMessage(const char*, va_list) {}

// What the library does with a message when no handler is set.
static void PrintMessage(const char* format, va_list arguments)
{
    vfprintf(stderr, format, arguments);
}

// The library as SDL linked it, if it did (an SDL built without Wayland does not, and then
// nothing is loaded for it); it stays loaded, so that the handler set on it stays valid.
static SetLogHandler ClientLogSetter()
{
    static void* library = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (!library)
        return NULL;
    return reinterpret_cast<SetLogHandler>(dlsym(library, "wl_log_set_handler_client"));
}

void QuietWaylandMessages()
{
    if (SetLogHandler set = ClientLogSetter())
        set(DropMessage);
}

void RestoreWaylandMessages()
{
    if (SetLogHandler set = ClientLogSetter())
        set(PrintMessage);
}
