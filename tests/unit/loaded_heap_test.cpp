// What a loading thread freed goes back to the system once the model is loaded; what the
// frames free after that stays.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "viewer/loaded_heap.h"

namespace {

long ResidentBytes()
{
    long pages = 0, resident = 0;
    FILE* statm = fopen("/proc/self/statm", "r");
    if (!statm)
        return -1;
    const int read = fscanf(statm, "%ld %ld", &pages, &resident);
    fclose(statm);
    return read == 2 ? resident * sysconf(_SC_PAGESIZE) : -1;
}

const size_t blockBytes = 64 * 1024;  // below the C library's size for a mapping of its own
const int blocks = 256;               // 16 MB

// On a thread of its own, as a model's reader: blocks written and freed, each with a small
// allocation after it that stays (the model), so that the freed memory is holes in that
// thread's heap, none at its end.
std::vector<void*> ReadLikeALoader()
{
    std::vector<void*> kept;
    std::thread reader([&kept] {
        std::vector<void*> freed;
        for (int i = 0; i < blocks; ++i) {
            void* block = malloc(blockBytes);
            memset(block, 1, blockBytes);
            freed.push_back(block);
            kept.push_back(malloc(64));
        }
        for (void* block : freed)
            free(block);
    });
    reader.join();
    return kept;
}

// Run in a process of its own, this program again with this test alone: a heap keeps what
// ran before in the process (a trim threshold that SettleHeapForFrames set, a thread's arena
// and the free lists a thread before this one left in it), and a model is read once, into
// the heap of a process that has just started.
TEST(LoadedHeap, ALoadersFreedMemoryGoesBack)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's allocator keeps its own heap";
#endif
#ifdef WIZVIEW_EMULATED
    // The resident figure is the emulator's own: only part of what the C library gives
    // back leaves it (7.7 of the 16 MB in one run under qemu-arm).
    GTEST_SKIP() << "under the emulator, resident memory does not follow the pages given back";
#endif
    static const char* const ownProcess = "WIZVIEW_LOADED_HEAP_OWN_PROCESS";
    if (!getenv(ownProcess)) {
        fflush(stdout);
        fflush(stderr);
        const pid_t child = fork();
        if (child == 0) {
            setenv(ownProcess, "1", 1);
            execl("/proc/self/exe", "unit_tests", "--gtest_filter=LoadedHeap.ALoadersFreedMemoryGoesBack", "--gtest_brief=1", nullptr);
            _exit(127);
        }
        ASSERT_GT(child, 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run in its own process failed (status " << status << ")";
        return;
    }

    const std::vector<void*> kept = ReadLikeALoader();
    const long before = ResidentBytes();
    SettleHeapForFrames();
    const long after = ResidentBytes();
    ASSERT_GT(before, 0);
    ASSERT_GT(after, 0);
    EXPECT_GE(before - after, long(blocks * blockBytes / 2)) << "resident before " << before << ", after " << after;
    for (void* p : kept)
        free(p);
}

// As a frame of the GL driver's: blocks taken at the end of the main heap and all freed.
TEST(LoadedHeap, WhatAFrameFreesStaysForTheNext)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's allocator keeps its own heap";
#endif
    SettleHeapForFrames();
    for (int frame = 0; frame < 3; ++frame) {
        std::vector<void*> frameBlocks;
        for (int i = 0; i < blocks; ++i) {
            frameBlocks.push_back(malloc(blockBytes));
            memset(frameBlocks.back(), 1, blockBytes);
        }
        const void* end = sbrk(0);
        for (void* block : frameBlocks)
            free(block);
        EXPECT_EQ(sbrk(0), end) << "frame " << frame << ": the heap's end moved back when its blocks were freed";
    }
}

}  // namespace
