/*
 * Replaces the global operator new and wraps SDL's memory functions, adding to one of two counters
 * while counting is on. SDL's allocations go to ours; for operator new the caller's return address
 * decides between the two. Installing comes before SDL allocates, as the wrappers forward to the
 * functions saved then.
 */
#include "tests/support/allocation_counter.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include <SDL.h>

namespace {

std::atomic<bool> counting{false};
std::atomic<long> ours{0};
std::atomic<long> osg{0};

SDL_malloc_func sdlMalloc;
SDL_calloc_func sdlCalloc;
SDL_realloc_func sdlRealloc;
SDL_free_func sdlFree;

void* CountedMalloc(size_t size)
{
    if (counting)
        ++ours;
    return sdlMalloc(size);
}
void* CountedCalloc(size_t n, size_t size)
{
    if (counting)
        ++ours;
    return sdlCalloc(n, size);
}
void* CountedRealloc(void* p, size_t size)
{
    if (counting)
        ++ours;
    return sdlRealloc(p, size);
}

bool CalledFromSceneGraph(void* returnAddress)
{
    Dl_info info;
    return dladdr(returnAddress, &info) && info.dli_fname && strstr(info.dli_fname, "/libosg");
}

}  // namespace

bool InstallAllocationCounter()
{
    SDL_GetMemoryFunctions(&sdlMalloc, &sdlCalloc, &sdlRealloc, &sdlFree);
    // The saved free goes in unwrapped: frees are not counted, and the wrappers hand out SDL's own
    // blocks.
    return SDL_SetMemoryFunctions(CountedMalloc, CountedCalloc, CountedRealloc, sdlFree) == 0;
}

void StartCountingAllocations()
{
    ours = 0;
    osg = 0;
    counting = true;
}

AllocationCount StopCountingAllocations()
{
    counting = false;
    return {ours.load(), osg.load()};
}

void* operator new(size_t size)
{
    if (counting) {
        counting = false;  // dladdr may allocate
        ++(CalledFromSceneGraph(__builtin_return_address(0)) ? osg : ours);
        counting = true;
    }
    // malloc may return null for a size of 0, which would pass for a failure here, so one byte is
    // asked for.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, size_t) noexcept
{
    std::free(p);
}
