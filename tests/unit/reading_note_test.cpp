/*
 * Checks what is written to standard error for a signal as one test steps through the state that
 * the calls share: nothing noted, a model being read, reading done, then a second model.
 */
#include <csignal>
#include <string>

#include <gtest/gtest.h>

#include "shell/reading_note.h"
#include "tests/support/standard_error.h"

namespace {

// What WriteReadingNote writes to standard error for a signal.
std::string NoteFor(int signal)
{
    return StandardErrorOf([&] { WriteReadingNote(signal); });
}

struct NoteCase {
    int signal;
    const char* line;
};

TEST(ReadingNote, NamesTheSignalAndTheModelWhileReadingOnly)
{
    EXPECT_EQ(NoteFor(SIGSEGV), "");
    NoteReadingModel("a model/with spaces.osg");
    // Realtime signals are named by their distance from SIGRTMIN, with no suffix at 0; SIGWINCH is
    // expected by its number instead.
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
    // The second name is shorter than the first, so leftovers of the earlier one would show.
    NoteReadingModel("second.osg");
    EXPECT_EQ(NoteFor(SIGBUS), "Ended by SIGBUS while reading second.osg\n");
    NoteReadingDone();
}

}  // namespace
