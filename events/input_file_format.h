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
const std::size_t mostRecordsInFrame = 0xFFFF;
// Past this, a time in microseconds no longer converts to seconds exactly.
const uint64_t latestMicroseconds = uint64_t(1) << 53;

void PutU16(uint8_t* at, uint16_t v);
void PutU64(uint8_t* at, uint64_t v);
uint16_t GetU16(const uint8_t* at);
uint64_t GetU64(const uint8_t* at);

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
