#include "app/ending_signals.h"

#include <csignal>
#include <cstring>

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

static void Install(int signal, const struct sigaction& ending)
{
    struct sigaction inherited;
    memset(&inherited, 0, sizeof inherited);
    if (sigaction(signal, NULL, &inherited) == 0 && inherited.sa_handler == SIG_IGN)
        return;
    sigaction(signal, &ending, NULL);
}

void InstallEndingSignals()
{
    stack_t stack;
    memset(&stack, 0, sizeof stack);
    stack.ss_sp = signalStack;
    stack.ss_size = sizeof signalStack;
    sigaltstack(&stack, NULL);

    struct sigaction ending;
    memset(&ending, 0, sizeof ending);
    ending.sa_handler = StopTimerAndEnd;
    sigemptyset(&ending.sa_mask);
    ending.sa_flags = SA_RESETHAND | SA_NODEFER | SA_ONSTACK;
    static const int fatal[] = {SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGUSR1, SIGSEGV, SIGUSR2,
                                SIGALRM, SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSYS};
    for (size_t i = 0; i < sizeof fatal / sizeof fatal[0]; ++i)
        Install(fatal[i], ending);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        Install(signal, ending);
}
