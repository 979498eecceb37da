/*
 * The handler does no more than store into a flag, so a signal takes effect only when code outside
 * the handler next looks at quitSignal.
 */
#include "app/quit_signals.h"

#include <cstring>

static void RequestQuit(int)
{
    quitSignal = 1;
}

void InstallQuitSignals()
{
    struct sigaction request;
    memset(&request, 0, sizeof request);
    request.sa_handler = RequestQuit;
    sigemptyset(&request.sa_mask);
    // Lets a read or write that the signal interrupts resume where the system allows it, instead
    // of failing with EINTR.
    request.sa_flags = SA_RESTART;
    static const int quitting[] = {SIGINT, SIGTERM, SIGHUP};
    for (size_t i = 0; i < sizeof quitting / sizeof quitting[0]; ++i) {
        const int signal = quitting[i];
        struct sigaction inherited;
        memset(&inherited, 0, sizeof inherited);
        if (sigaction(signal, NULL, &inherited) == 0 && inherited.sa_handler == SIG_IGN)
            continue;
        sigaction(signal, &request, NULL);
    }
    struct sigaction ignore;
    memset(&ignore, 0, sizeof ignore);
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, NULL);
}
