// The recording file's layout, shared by its writer and its reader (docs/replay.md):
// little-endian, fixed field sizes.
#pragma once

#include <cstddef>
#include <stdint.h>
#include <sys/types.h>

#include <SDL.h>

namespace input_file {

const char headerPrefix[] = "wizview input ";
const std::size_t prefixSize = sizeof headerPrefix - 1;
const std::size_t headerSize = 16;
const std::size_t frameSize = 12;
const std::size_t recordSize = 20;
const uint8_t frameMark = 'F';
const uint8_t drawnFlag = 1;
const uint8_t modelTakenFlag = 2;
const std::size_t mostRecordsInFrame = 0xFFFF;
// Past this, a time in microseconds no longer converts to seconds exactly.
const uint64_t latestMicroseconds = uint64_t(1) << 53;

void PutU16(uint8_t* at, uint16_t v);
void PutU64(uint8_t* at, uint64_t v);
uint16_t GetU16(const uint8_t* at);
uint64_t GetU64(const uint8_t* at);

// Where a value lives in an SDL_Event: its offset and size (1, 2 or 4 bytes; 0: nowhere).
struct EventField {
    std::size_t offset, size;
};

// A byte of an SDL_Event that a kind of record tells apart by, or that it implies, and its value.
struct EventByte {
    EventField field;
    Uint8 value;
};

// One of a record's four values: the event's field it holds, and what it may be.
struct RecordValue {
    EventField field;       // size 0: none, the value is 0
    const char* refusal;    // how a refusal names the value ("a key's scancode is"); NULL: any value
    int32_t least, most;
    bool withNext;          // the next value is checked with this one, against this range, named as one
};

const std::size_t valuesInRecord = 4;

// A kind of record: its SDL event, and its values. The kind's number in the file is its place
// in recordKinds, from 1.
struct RecordKind {
    Uint32 type;
    EventByte which;        // what tells it from other kinds of its type (field size 0: nothing)
    EventByte state;        // what it implies, pressed or released (field size 0: nothing)
    const RecordValue* values;  // valuesInRecord of them
};

// Every kind of record the file holds, in the order of their numbers (docs/replay.md).
extern const RecordKind recordKinds[];
extern const std::size_t recordKindCount;

// The kind of record an event is, or NULL for one the file does not hold.
const RecordKind* KindOfEvent(const SDL_Event& event);
// The value of an event's field (0 for a field of size 0).
int32_t EventValue(const SDL_Event& event, const EventField& field);

// A record's recordSize bytes, or false for a kind the file does not hold.
bool EncodeRecord(const SDL_Event& event, uint8_t* out);
// Why a record's bytes hold no record (written into why), or NULL when they do: then
// the record is filled into event.
const char* DecodeRecord(const uint8_t* in, SDL_Event& event, char* why, std::size_t whySize);

// Why a file of this mode is no recording's to read or write, or NULL for a regular file:
// a FIFO (whose open waits for its other end, and every write for its reader), a socket, a
// device, a folder. A character device (/dev/null) is written to where devicesTaken.
const char* RefusedKindOfFile(mode_t mode, bool devicesTaken);

// The descriptor of the file being replayed, or -1.
int ReplayedFileDescriptor();

}  // namespace input_file
