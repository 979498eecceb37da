/*
 * Installs and removes a heap-allocated alternate signal stack; sigaltstack acts on its caller
 * alone, so both calls belong on the same thread.
 */
#include "shell/thread_signal_stack.h"

#include <csignal>
#include <cstdlib>
#include <cstring>

void* GiveThreadSignalStack()
{
    void* memory = malloc(SIGNAL_STACK_SIZE);
    if (!memory)
        return NULL;
    stack_t stack;
    memset(&stack, 0, sizeof stack);
    stack.ss_sp = memory;
    stack.ss_size = SIGNAL_STACK_SIZE;
    if (sigaltstack(&stack, NULL) != 0) {
        free(memory);
        return NULL;
    }
    return memory;
}

void TakeBackThreadSignalStack(void* memory)
{
    if (!memory)
        return;
    stack_t none;
    memset(&none, 0, sizeof none);
    // Disabled before the memory is freed, so that no handler runs on it afterwards.
    none.ss_flags = SS_DISABLE;
    sigaltstack(&none, NULL);
    free(memory);
}
