// Reading and optimizing the model while the window stays responsive to a quit request.
#pragma once

#include <cstddef>
#include <string>

#include <sys/resource.h>

#include <osg/Node>
#include <osg/ref_ptr>
#include <osgDB/Options>

// The reading thread's stack: at least what an ordinary main thread's stack may grow to
// (the stack limit, ORDINARY_STACK_LIMIT by default), so that whatever the scene graph
// reads on a main thread it reads there too, and a little more for the preparation that
// follows the read; never more than READER_STACK_BOUND, which leaves the rest of a 64 MB
// handheld to the program (also without a limit). When the limit cannot be read (getrlimit
// fails on kernels before 2.6.36 with a C library that has no fallback from prlimit64),
// the size for the ordinary limit. docs/reference.md has the depths each reads.
const std::size_t ORDINARY_STACK_LIMIT = 8u << 20;
const std::size_t READER_STACK_HEADROOM = 1u << 20;
const std::size_t READER_STACK_BOUND = 16u << 20;
std::size_t ReaderStackSize();
// The same for a stack limit that was read (`known`; RLIM_INFINITY for none) or not.
std::size_t ReaderStackSizeFor(bool known, rlim_t limit);

// Reads the named model with the options and runs the scene-graph library's optimizer on
// it (osgviewer's default optimizations, or those OSG_OPTIMIZER names; OFF for none), on a
// thread of its own (with a signal stack of its own), while this thread watches for a quit
// request: a quit signal, or in SDL's queue, which it empties meanwhile (DrainEvents),
// SDL_QUIT, a window's close or Escape (the pad and the touchscreen are polled into the
// queue once the hardware is open). Returns the model, null when
// nothing was read, or sets `quit` and returns null when a quit request came first (also one
// taken as the reader ended); the
// reading thread may then still be in the loader or the optimizer, and the caller must end
// the process without waiting for it. When the reading thread cannot be started, says so
// on standard error and returns null: a model that could not be loaded. A fatal signal
// while the thread reads and prepares the model leaves a line naming it and the model
// (shell/reading_note.h).
osg::ref_ptr<osg::Node> LoadModel(const char* name, osgDB::Options* options, int& quit);

// LoadModel's steps, for a model read while the frames go on; one read at a time.
// Starts reading and preparing the named model on the reading thread; false, said on
// standard error, when the thread cannot be started.
bool StartReadingModel(const char* name, osgDB::Options* options);
// A read was started and its model is not taken yet.
bool ReadingModel();
// The reading thread has read and prepared the model (or found it unreadable).
bool ModelReadDone();
// Waits for the read, watching for a quit request meanwhile as LoadModel does. False when
// a quit came first: the read goes on, and the process must end without waiting for it.
bool WaitForModelRead();
// Once the read is done: its model, null when nothing was read, and the file it read.
osg::ref_ptr<osg::Node> TakeReadModel(std::string& file);
