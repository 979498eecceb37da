#include "app/ending_signals.h"

#include <csignal>
#include <initializer_list>

#include "hw/wiz.h"
#include "shell/reading_note.h"
#include "shell/thread_signal_stack.h"

// Async-signal-safe: the timer's stop is five stores to the register window, the line
// about a model being read was made before the read, and raise() with the default action
// restored (SA_RESETHAND) and the signal not blocked (SA_NODEFER) ends the process at once.
static void StopTimerAndEnd(int signal)
{
    WIZ_TimerStopInSignal();
    WriteReadingNote(signal);
    raise(signal);
}

// The main thread's signal stack (shell/thread_signal_stack.h says why); the threads
// wizview starts get their own.
static char signalStack[SIGNAL_STACK_SIZE];

void InstallEndingSignals()
{
    stack_t stack {};
    stack.ss_sp = signalStack;
    stack.ss_size = sizeof signalStack;
    sigaltstack(&stack, nullptr);

    struct sigaction ending {};
    ending.sa_handler = StopTimerAndEnd;
    sigemptyset(&ending.sa_mask);
    ending.sa_flags = SA_RESETHAND | SA_NODEFER | SA_ONSTACK;
    const auto install = [&](int signal) {
        struct sigaction inherited {};
        if (sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN)
            return;
        sigaction(signal, &ending, nullptr);
    };
    for (int signal : {SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGUSR1, SIGSEGV, SIGUSR2,
                       SIGALRM, SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSYS})
        install(signal);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        install(signal);
}
