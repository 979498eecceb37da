#include "shell/thread_signal_stack.h"

#include <csignal>
#include <cstdlib>

void* GiveThreadSignalStack()
{
    void* memory = malloc(SIGNAL_STACK_SIZE);
    if (!memory)
        return nullptr;
    stack_t stack {};
    stack.ss_sp = memory;
    stack.ss_size = SIGNAL_STACK_SIZE;
    if (sigaltstack(&stack, nullptr) != 0) {
        free(memory);
        return nullptr;
    }
    return memory;
}

void TakeBackThreadSignalStack(void* memory)
{
    if (!memory)
        return;
    stack_t none {};
    none.ss_flags = SS_DISABLE;
    sigaltstack(&none, nullptr);
    free(memory);
}
