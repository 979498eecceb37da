/*
 * Looks up six tslib symbols by name at run time and keeps their addresses in one static table
 * that callers share. The first call does the loading; later ones repeat its outcome, so a failure
 * is not tried again.
 */
#include "touch/tslib_calls.h"

#include <cstdio>

#include <dlfcn.h>

const char tslibName[] = "libts.so.0";

static TslibCalls calls;
static bool tried = false;
static bool loaded = false;

template <typename Pointer>
static bool Take(void* library, const char* name, Pointer& pointer)
{
    pointer = reinterpret_cast<Pointer>(dlsym(library, name));
    return pointer != NULL;
}

static bool TakeAll(void* library)
{
    // Stops at the first symbol not found, so dlerror describes that one; the table is then partly
    // filled, but never handed out.
    return Take(library, "ts_open", calls.open) && Take(library, "ts_config", calls.config) &&
           Take(library, "ts_fd", calls.fd) && Take(library, "ts_read", calls.read) &&
           Take(library, "ts_close", calls.close) && Take(library, "ts_error_fn", calls.errorFn);
}

const TslibCalls* WIZ_LoadTslib()
{
    if (!tried) {
        tried = true;
        // Local: its symbols stay out of the lookups of everything loaded after it.
        void* library = dlopen(tslibName, RTLD_NOW | RTLD_LOCAL);
        if (library && TakeAll(library)) {
            loaded = true;
        } else {
            fprintf(stderr, "Can't load the touchscreen library %s: %s\n", tslibName, dlerror());
            if (library)
                dlclose(library);
        }
    }
    return loaded ? &calls : NULL;
}
