#include "events/input_recording.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "events/input_file_format.h"

using namespace input_file;

namespace {

FILE* replayFile = NULL;
std::string replayPath;
long long framesLeft = 0;
long long replayedFrames = 0;
long long replayOffset = 0;
uint64_t lastReplayedMicroseconds = 0;
bool replayFailed = false;

void SayCannotReplay(const std::string& reason)
{
    fprintf(stderr, "Can't replay %s: %s\n", replayPath.c_str(), reason.c_str());
}

std::string Decimal(long long value)
{
    char text[32];
    snprintf(text, sizeof text, "%lld", value);
    return text;
}

std::string UnsignedDecimal(unsigned long long value)
{
    char text[32];
    snprintf(text, sizeof text, "%llu", value);
    return text;
}

std::string OffsetText(long long offset)
{
    return "byte " + Decimal(offset);
}

// Reads frame number (1 on) at offset into frame; "" when read, "end" at the end of the
// file, else why it cannot be replayed.
std::string ReadFrame(FILE* file, long long number, long long& offset, uint64_t& previousMicroseconds,
                      InputFrame* frame)
{
    uint8_t head[frameSize];
    const std::size_t got = fread(head, 1, frameSize, file);
    if (got == 0 && feof(file))
        return "end";
    if (got < frameSize) {
        if (ferror(file))
            return std::strerror(errno);
        return "cut off inside frame " + Decimal(number) + " (the file ends at " + OffsetText(offset + got) + ")";
    }
    const std::string where = "frame " + Decimal(number) + " (" + OffsetText(offset) + ")";
    if (head[0] != frameMark)
        return where + " does not begin with a frame's mark 'F'";
    if (head[1] & ~(drawnFlag | modelTakenFlag))
        return where + ": its flags are " + Decimal(head[1]) + " (0 to 3)";
    const uint16_t count = GetU16(head + 2);
    const uint64_t microseconds = GetU64(head + 4);
    if (microseconds >= latestMicroseconds)
        return where + ": its time is " + UnsignedDecimal(microseconds) + " microseconds (less than 2^53)";
    if (microseconds < previousMicroseconds)
        return where + ": its time " + UnsignedDecimal(microseconds) + " us comes before the frame ahead of it (" +
               UnsignedDecimal(previousMicroseconds) + " us)";
    offset += frameSize;
    if (frame) {
        frame->microseconds = microseconds;
        frame->drawn = head[1] & drawnFlag;
        frame->modelTaken = head[1] & modelTakenFlag;
        frame->records.clear();
    }
    for (uint16_t i = 0; i < count; ++i) {
        uint8_t bytes[recordSize];
        const std::size_t n = fread(bytes, 1, recordSize, file);
        if (n < recordSize) {
            if (ferror(file))
                return std::strerror(errno);
            return "cut off inside frame " + Decimal(number) + " (the file ends at " + OffsetText(offset + n) +
                   ", in record " + Decimal(i + 1) + " of " + Decimal(count) + ")";
        }
        SDL_Event event;
        char why[160];
        if (DecodeRecord(bytes, event, why, sizeof why))
            return "frame " + Decimal(number) + ", record " + Decimal(i + 1) + " (" + OffsetText(offset) +
                   "): " + why;
        if (frame)
            frame->records.push_back(event);
        offset += recordSize;
    }
    previousMicroseconds = microseconds;
    return "";
}

// The version the header names: the word after the format's name, up to the first byte
// that is no printable character but a space (or its 16th), read on from the bytes of head
// after the name; the byte after it in *after (EOF when the file ends there).
std::string VersionWord(FILE* file, const char* head, std::size_t got, int* after)
{
    std::string word;
    std::size_t at = prefixSize;
    int c;
    for (;;) {
        c = at < got ? static_cast<unsigned char>(head[at++]) : fgetc(file);
        if (c == EOF || c <= ' ' || c > '~' || word.size() == 16)
            break;
        word += static_cast<char>(c);
    }
    *after = c;
    return word;
}

// Why the header is not this version's, or "". A file that begins with the format's name is
// taken for a recording, however it goes on.
std::string CheckHeader(FILE* file)
{
    char head[headerSize];
    const std::size_t got = fread(head, 1, headerSize, file);
    if (ferror(file))
        return std::strerror(errno);
    const std::size_t nameSize = prefixSize - 1;
    if (got < nameSize || std::memcmp(head, headerPrefix, nameSize) != 0)
        return "not a wizview input recording (it does not begin with \"wizview input\")";
    if (got == headerSize && std::memcmp(head, inputFileHeader, headerSize) == 0)
        return "";
    if (got < headerSize && std::memcmp(head, inputFileHeader, got) == 0)
        return "cut off inside its header (the file ends at " + OffsetText(static_cast<long long>(got)) + ")";
    int after = EOF;
    const std::string version = got > nameSize && head[nameSize] == ' ' ? VersionWord(file, head, got, &after) : "";
    const std::string ours = Decimal(INPUT_FILE_VERSION);
    if (version == ours) {
        char byte[8];
        snprintf(byte, sizeof byte, "0x%02x", static_cast<unsigned>(after));
        return "its header \"wizview input " + ours + "\" ends in " + byte + ", not a newline";
    }
    if (version.empty())
        return "its header is not \"wizview input " + ours + "\" and a newline";
    return "it is of version \"" + version + "\" of the recording format; this wizview replays version " + ours;
}

}  // namespace

int input_file::ReplayedFileDescriptor()
{
    return replayFile ? fileno(replayFile) : -1;
}

bool StartReplay(const char* path)
{
    if (!path || !*path)
        return true;
    replayPath = path;
    replayFailed = false;
    // Not blocking: a FIFO's open would wait for a writer, deaf to the quit signals. The file
    // is read through and then again: a replay is read from a file, nothing else.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        SayCannotReplay(std::strerror(errno));
        return false;
    }
    struct stat kind;
    const char* refused = fstat(fd, &kind) == 0 ? RefusedKindOfFile(kind.st_mode, false) : std::strerror(errno);
    FILE* file = refused ? NULL : fdopen(fd, "rb");
    if (!file) {
        SayCannotReplay(refused ? refused : std::strerror(errno));
        close(fd);
        return false;
    }
    std::string why = CheckHeader(file);
    // Read through once, so that a bad file is refused before anything of it is replayed.
    long long frames = 0, offset = headerSize;
    uint64_t previous = 0;
    while (why.empty()) {
        why = ReadFrame(file, frames + 1, offset, previous, NULL);
        if (why.empty())
            frames += 1;
    }
    if (why != "end" || fseek(file, static_cast<long>(headerSize), SEEK_SET) != 0) {
        SayCannotReplay(why == "end" ? std::strerror(errno) : why);
        fclose(file);
        return false;
    }
    replayFile = file;
    framesLeft = frames;
    replayedFrames = 0;
    replayOffset = headerSize;
    lastReplayedMicroseconds = 0;
    return true;
}

bool Replaying()
{
    return replayFile != NULL;
}

bool NextReplayedFrame(InputFrame& frame)
{
    if (!replayFile || framesLeft <= 0)
        return false;
    const std::string why = ReadFrame(replayFile, replayedFrames + 1, replayOffset, lastReplayedMicroseconds, &frame);
    if (!why.empty()) {
        // The file changed since it was read through.
        SayCannotReplay(why == "end" ? "it ends before frame " + Decimal(replayedFrames + 1) : why);
        replayFailed = true;
        framesLeft = 0;
        return false;
    }
    replayedFrames += 1;
    framesLeft -= 1;
    return true;
}

bool ReplayFinished()
{
    return framesLeft <= 0;
}

bool ReplayFailed()
{
    return replayFailed;
}

void StopReplay()
{
    if (replayFile)
        fclose(replayFile);
    replayFile = NULL;
    framesLeft = 0;
}
