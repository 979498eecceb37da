/*
 * Points descriptor 2 at a pipe while the callback runs, then restores it and returns what the
 * pipe holds.
 */
#include "tests/support/standard_error.h"

#include <unistd.h>

#include <cstdio>

std::string StandardErrorOf(const std::function<void()>& run)
{
    int ends[2];
    if (pipe(ends) != 0)
        return "(no pipe)";
    fflush(stderr);
    const int savedError = dup(2);
    dup2(ends[1], 2);
    run();
    fflush(stderr);
    dup2(savedError, 2);
    close(savedError);
    // Descriptor 2 held the other write end; read() reports the end only once both are closed.
    close(ends[1]);
    std::string written;
    char buffer[512];
    for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;)
        written.append(buffer, static_cast<size_t>(n));
    close(ends[0]);
    return written;
}
