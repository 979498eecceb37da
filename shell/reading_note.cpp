/*
 * Builds the parts of a signal's message in ordinary code, so that the handler only copies bytes
 * and calls write, without allocating. The flag says whether the parts are ready: NoteReadingModel
 * raises it last, NoteReadingDone lowers it, and WriteReadingNote does nothing while it is down.
 */
#include "shell/reading_note.h"

#include <csignal>
#include <cstring>
#include <new>

#include <unistd.h>

static volatile std::sig_atomic_t reading;
static char* tail;  // " while reading NAME\n"
static std::size_t tailLength;
static char* line;  // room for "Ended by ", the signal's name and the tail

static const char endedBy[] = "Ended by ";
// Room for the longest text WriteReadingNote can put there: "SIGRTMIN+" is 9 characters and
// AppendNumber adds at most 11, so 20.
static const std::size_t longestSignalName = 24;

void NoteReadingModel(const char* name)
{
    // Lowered first: if an allocation below fails it stays down, and no signal is blamed on the
    // model named before.
    reading = 0;
    static const char before[] = " while reading ";
    const std::size_t nameLength = strlen(name);
    // Kept for the rest of the run: a handler may still be reading them on another thread.
    char* newTail = new (std::nothrow) char[sizeof before + nameLength + 1];
    char* newLine = new (std::nothrow) char[sizeof endedBy + longestSignalName + sizeof before + nameLength + 1];
    if (!newTail || !newLine) {
        delete[] newTail;
        delete[] newLine;
        return;
    }
    memcpy(newTail, before, sizeof before - 1);
    memcpy(newTail + sizeof before - 1, name, nameLength);
    newTail[sizeof before - 1 + nameLength] = '\n';
    delete[] tail;
    delete[] line;
    tail = newTail;
    // sizeof before counts its terminating null, whose place the newline takes: for a name of 5
    // characters, 15 + 5 + 1 = 21 bytes, with no null at the end.
    tailLength = sizeof before + nameLength;
    line = newLine;
    reading = 1;
}

void NoteReadingDone()
{
    reading = 0;
}

// Null for a signal not listed, which the caller then writes as a number.
static const char* SignalName(int signal)
{
    switch (signal) {
    case SIGQUIT: return "SIGQUIT";
    case SIGILL: return "SIGILL";
    case SIGTRAP: return "SIGTRAP";
    case SIGABRT: return "SIGABRT";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGUSR1: return "SIGUSR1";
    case SIGSEGV: return "SIGSEGV";
    case SIGUSR2: return "SIGUSR2";
    case SIGALRM: return "SIGALRM";
    case SIGSTKFLT: return "SIGSTKFLT";
    case SIGXCPU: return "SIGXCPU";
    case SIGXFSZ: return "SIGXFSZ";
    case SIGVTALRM: return "SIGVTALRM";
    case SIGPROF: return "SIGPROF";
    case SIGIO: return "SIGIO";
    case SIGPWR: return "SIGPWR";
    case SIGSYS: return "SIGSYS";
    default: return NULL;
    }
}

// Returns the place after the last character copied and writes no null, so that calls chain.
static char* Append(char* to, const char* text)
{
    while (*text)
        *to++ = *text++;
    return to;
}

// NUMBER must not be negative. The digits come out lowest first and are copied back in reverse: 34
// is stored as 4, 3 and written as 34; 0 still gives one digit.
static char* AppendNumber(char* to, int number)
{
    char digits[12];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number > 0 && count < 11);
    while (count > 0)
        *to++ = digits[--count];
    return to;
}

void WriteReadingNote(int signal)
{
    if (!reading)
        return;
    char* at = Append(line, endedBy);
    if (const char* name = SignalName(signal)) {
        // Real-time signals are named by their distance from SIGRTMIN, which the C library sets at
        // run time and so cannot be a case label.
        at = Append(at, name);
    } else if (signal >= SIGRTMIN && signal <= SIGRTMAX) {
        at = Append(at, "SIGRTMIN");
        if (signal > SIGRTMIN) {
            at = Append(at, "+");
            at = AppendNumber(at, signal - SIGRTMIN);
        }
    } else {
        at = Append(at, "signal ");
        at = AppendNumber(at, signal);
    }
    memcpy(at, tail, tailLength);
    at += tailLength;
    const ssize_t written = write(2, line, static_cast<std::size_t>(at - line));
    (void)written;
}
