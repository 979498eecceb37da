// A session's input as a file: the records the frame loop took, frame by frame, and the
// time each frame was drawn at, so that a replay gives the same pictures on any machine.
// The file's layout is in docs/replay.md: little-endian, fixed field sizes, the same on
// every build.
#pragma once

#include <stdint.h>
#include <vector>

#include <SDL.h>

enum { INPUT_FILE_VERSION = 1 };

// The header that begins every file of this version: its format's name and its version.
extern const char inputFileHeader[16];

// One turn of the frame loop, as the file holds it.
struct InputFrame {
    InputFrame() : microseconds(0), drawn(false), modelTaken(false) {}
    uint64_t microseconds;  // the frame's time, from the viewer's start
    bool drawn;             // a frame was drawn in this turn (else only records were taken)
    bool modelTaken;        // the model read after a press of the next or previous model was taken
    std::vector<SDL_Event> records;
};

// --- recording ------------------------------------------------------------------------

// Starts recording into the file at path (NULL or "": no recording). A file that cannot be
// made is said once on standard error and nothing is recorded; returns whether it records.
bool StartRecording(const char* path);
bool Recording();
// Keeps a record the loop took for the frame being recorded, when it is of a kind the file
// holds (keys, the mouse and its wheel, a resize, a window's close, a quit).
void RecordInput(const SDL_Event& record);
// Keeps for the frame being recorded that the loop took the model read after a press of the
// next or previous model's key (shown, or found unreadable).
void RecordModelTaken();
// Writes the turn's frame with what RecordInput and RecordModelTaken kept since the last one.
// A turn that drew nothing and took nothing is left out. A write that fails leaves the file
// at its last whole frame, says so once on standard error and ends the recording.
void RecordFrame(uint64_t microseconds, bool drawn);
// Closes the file (at the end of the run).
void StopRecording();

// --- replay ---------------------------------------------------------------------------

// Opens the file at path and reads it through. A file that cannot be replayed (missing,
// another format or version, cut off inside a frame, a value no record can hold) is said in
// one line on standard error, and false returned. NULL or "": no replay, true.
bool StartReplay(const char* path);
bool Replaying();
// The next frame of the replay; false when there is none left, or when a frame cannot be
// read after all (said on standard error; ReplayFailed then holds).
bool NextReplayedFrame(InputFrame& frame);
// No frame is left to replay.
bool ReplayFinished();
bool ReplayFailed();
void StopReplay();

// The exit status of a run whose replay file cannot be replayed.
enum { REPLAY_FAILED_STATUS = 3 };
