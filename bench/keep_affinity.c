/* Preloaded into the viewers the benchmark runs: thread placement requests succeed and
 * change nothing, so that every thread stays on the processors taskset gave the process.
 * The scene-graph library's viewer otherwise moves its frame loop to processor 0 and its
 * draw thread to processor 2, whatever the process was given. */
#define _GNU_SOURCE
#include <pthread.h>
#include <sched.h>

int pthread_setaffinity_np(pthread_t thread, size_t size, const cpu_set_t* set)
{
    (void)thread;
    (void)size;
    (void)set;
    return 0;
}

int sched_setaffinity(pid_t pid, size_t size, const cpu_set_t* set)
{
    (void)pid;
    (void)size;
    (void)set;
    return 0;
}
