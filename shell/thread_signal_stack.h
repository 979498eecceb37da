// An alternate signal stack for each thread wizview starts: a stack overflow's SIGSEGV
// needs a stack of its own for its handler to run (and stop the timer); without one on the
// overflowing thread the kernel ends the process before any handler runs.
#pragma once

#include <cstddef>

const std::size_t SIGNAL_STACK_SIZE = 64 * 1024;

// Gives the calling thread a signal stack of its own; returns it, or null when there is no
// memory for it (the thread then runs without).
void* GiveThreadSignalStack();

// Before the thread ends: takes the signal stack back and frees it.
void TakeBackThreadSignalStack(void* stack);
