#include <csignal>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "shell/reading_note.h"

namespace {

// What WriteReadingNote writes to standard error for a signal.
std::string NoteFor(int signal)
{
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    const int savedError = dup(2);
    dup2(ends[1], 2);
    WriteReadingNote(signal);
    dup2(savedError, 2);
    close(savedError);
    close(ends[1]);
    std::string written;
    char buffer[256];
    for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;)
        written.append(buffer, static_cast<size_t>(n));
    close(ends[0]);
    return written;
}

struct NoteCase {
    int signal;
    const char* line;
};

TEST(ReadingNote, NamesTheSignalAndTheModelWhileReadingOnly)
{
    EXPECT_EQ(NoteFor(SIGSEGV), "");
    NoteReadingModel("a model/with spaces.osg");
    const NoteCase cases[] = {
        {SIGSEGV, "Ended by SIGSEGV while reading a model/with spaces.osg\n"},
        {SIGABRT, "Ended by SIGABRT while reading a model/with spaces.osg\n"},
        {SIGRTMIN, "Ended by SIGRTMIN while reading a model/with spaces.osg\n"},
        {SIGRTMIN + 12, "Ended by SIGRTMIN+12 while reading a model/with spaces.osg\n"},
        {SIGWINCH, "Ended by signal 28 while reading a model/with spaces.osg\n"},
    };
    for (const NoteCase& c : cases)
        EXPECT_EQ(NoteFor(c.signal), c.line) << c.signal;
    NoteReadingDone();
    EXPECT_EQ(NoteFor(SIGSEGV), "");
    NoteReadingModel("second.osg");
    EXPECT_EQ(NoteFor(SIGBUS), "Ended by SIGBUS while reading second.osg\n");
    NoteReadingDone();
}

}  // namespace
