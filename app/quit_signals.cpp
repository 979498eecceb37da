/*
 * Turns a quit request into a flag: the handler does nothing but store to quitSignal, and ending
 * the run is left to other code.
 */
#include "app/quit_signals.h"

#include <initializer_list>

static void RequestQuit(int)
{
    quitSignal = 1;
}

void InstallQuitSignals()
{
    struct sigaction request {};
    request.sa_handler = RequestQuit;
    sigemptyset(&request.sa_mask);
    // Lets interrupted system calls that can resume do so, instead of failing with EINTR.
    request.sa_flags = SA_RESTART;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction inherited {};
        if (sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN)
            continue;
        sigaction(signal, &request, nullptr);
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}
