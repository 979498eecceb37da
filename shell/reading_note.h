// The line a fatal signal leaves on standard error while a model is being read: the run
// ended by that signal while reading that model. Made before the read, written from the
// signal's handler.
#pragma once

// Before the read: prepares the line for the model's name, and from now on a fatal signal
// writes it.
void NoteReadingModel(const char* name);

// Once the model is read and prepared (or could not be): no line from now on.
void NoteReadingDone();

// From a signal's handler, async-signal-safe: while a model is being read, writes
// "Ended by SIGNAME while reading NAME" to standard error in one write.
void WriteReadingNote(int signal);
