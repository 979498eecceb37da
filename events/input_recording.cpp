#include "events/input_recording.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

const char inputFileHeader[16] = {'w', 'i', 'z', 'v', 'i', 'e', 'w', ' ', 'i', 'n', 'p', 'u', 't', ' ', '1', '\n'};

namespace {

const char headerPrefix[] = "wizview input ";
const std::size_t prefixSize = sizeof headerPrefix - 1;
const std::size_t headerSize = sizeof inputFileHeader;
const std::size_t frameSize = 12;
const std::size_t recordSize = 20;
const std::uint8_t frameMark = 'F';
const std::uint8_t drawnFlag = 1;
const std::size_t mostRecordsInFrame = 0xFFFF;
// Past this, a time in microseconds no longer converts to seconds exactly.
const std::uint64_t latestMicroseconds = std::uint64_t(1) << 53;
const std::int32_t largestWindowSide = 32767;

// The kinds of record the file holds, by its own numbers.
enum Kind : std::uint8_t {
    KEY_DOWN = 1,
    KEY_UP,
    MOUSE_MOTION,
    MOUSE_BUTTON_DOWN,
    MOUSE_BUTTON_UP,
    MOUSE_WHEEL,
    WINDOW_RESIZED,
    WINDOW_CLOSE,
    QUIT,
};

void PutU16(std::uint8_t* at, std::uint16_t v)
{
    at[0] = static_cast<std::uint8_t>(v);
    at[1] = static_cast<std::uint8_t>(v >> 8);
}
void PutU32(std::uint8_t* at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void PutU64(std::uint8_t* at, std::uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint16_t GetU16(const std::uint8_t* at)
{
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}
std::uint32_t GetU32(const std::uint8_t* at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | at[i];
    return v;
}
std::uint64_t GetU64(const std::uint8_t* at)
{
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | at[i];
    return v;
}
std::int32_t GetI32(const std::uint8_t* at)
{
    const std::uint32_t v = GetU32(at);
    std::int32_t s;
    std::memcpy(&s, &v, sizeof s);
    return s;
}

// Why a record's bytes hold no record, or nullptr when they do (then filled into event).
const char* DecodeRecord(const std::uint8_t* in, SDL_Event& event, char* why, std::size_t whySize)
{
    std::int32_t v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = GetI32(in + 4 + 4 * i);
    const auto say = [&](const char* format, long long a, long long b = 0) {
        snprintf(why, whySize, format, a, b);
        return why;
    };
    if (in[1] != 0 || in[2] != 0 || in[3] != 0)
        return say("bytes 1 to 3 of a record are %lld, not 0", (in[1] << 16) | (in[2] << 8) | in[3]);
    event = SDL_Event{};
    // The values each kind uses; the others must be 0.
    int used = 0;
    switch (in[0]) {
    case KEY_DOWN:
    case KEY_UP:
        if (v[0] < 0 || v[0] >= SDL_NUM_SCANCODES)
            return say("a key's scancode is %lld (0 to %lld)", v[0], SDL_NUM_SCANCODES - 1);
        if (v[1] < 0)
            return say("a key's symbol is %lld (0 or more)", v[1]);
        if (v[2] < 0 || v[2] > 0xFFFF)
            return say("a key's modifiers are %lld (0 to %lld)", v[2], 0xFFFF);
        event.type = in[0] == KEY_DOWN ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = in[0] == KEY_DOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = static_cast<SDL_Scancode>(v[0]);
        event.key.keysym.sym = v[1];
        event.key.keysym.mod = static_cast<Uint16>(v[2]);
        used = 3;
        break;
    case MOUSE_MOTION:
        event.type = SDL_MOUSEMOTION;
        event.motion.x = v[0];
        event.motion.y = v[1];
        event.motion.xrel = v[2];
        event.motion.yrel = v[3];
        used = 4;
        break;
    case MOUSE_BUTTON_DOWN:
    case MOUSE_BUTTON_UP:
        if (v[2] < 1 || v[2] > 255)
            return say("a mouse button's number is %lld (1 to %lld)", v[2], 255);
        event.type = in[0] == MOUSE_BUTTON_DOWN ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.state = in[0] == MOUSE_BUTTON_DOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = v[0];
        event.button.y = v[1];
        event.button.button = static_cast<Uint8>(v[2]);
        used = 3;
        break;
    case MOUSE_WHEEL:
        if (v[2] != SDL_MOUSEWHEEL_NORMAL && v[2] != SDL_MOUSEWHEEL_FLIPPED)
            return say("a wheel's direction is %lld (0 or %lld)", v[2], 1);
        event.type = SDL_MOUSEWHEEL;
        event.wheel.x = v[0];
        event.wheel.y = v[1];
        event.wheel.direction = static_cast<Uint32>(v[2]);
        used = 3;
        break;
    case WINDOW_RESIZED:
        if (v[0] < 1 || v[0] > largestWindowSide || v[1] < 1 || v[1] > largestWindowSide)
            return say("a window's new size is %lld by %lld (1 to 32767 each)", v[0], v[1]);
        event.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_RESIZED;
        event.window.data1 = v[0];
        event.window.data2 = v[1];
        used = 2;
        break;
    case WINDOW_CLOSE:
        event.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_CLOSE;
        break;
    case QUIT:
        event.type = SDL_QUIT;
        break;
    default:
        return say("a record's kind is %lld (1 to %lld)", in[0], QUIT);
    }
    for (int i = used; i < 4; ++i)
        if (v[i] != 0)
            return say("value %lld of this kind of record is %lld, not 0", i + 1, v[i]);
    return nullptr;
}

// The record's bytes, or false for a kind the file does not hold.
bool EncodeRecord(const SDL_Event& event, std::uint8_t* out)
{
    std::int32_t v[4] = {0, 0, 0, 0};
    Kind kind;
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        kind = event.type == SDL_KEYDOWN ? KEY_DOWN : KEY_UP;
        v[0] = event.key.keysym.scancode;
        v[1] = event.key.keysym.sym;
        v[2] = event.key.keysym.mod;
        break;
    case SDL_MOUSEMOTION:
        kind = MOUSE_MOTION;
        v[0] = event.motion.x;
        v[1] = event.motion.y;
        v[2] = event.motion.xrel;
        v[3] = event.motion.yrel;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        kind = event.type == SDL_MOUSEBUTTONDOWN ? MOUSE_BUTTON_DOWN : MOUSE_BUTTON_UP;
        v[0] = event.button.x;
        v[1] = event.button.y;
        v[2] = event.button.button;
        break;
    case SDL_MOUSEWHEEL:
        kind = MOUSE_WHEEL;
        v[0] = event.wheel.x;
        v[1] = event.wheel.y;
        v[2] = static_cast<std::int32_t>(event.wheel.direction);
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_RESIZED) {
            kind = WINDOW_RESIZED;
            v[0] = event.window.data1;
            v[1] = event.window.data2;
        } else if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            kind = WINDOW_CLOSE;
        } else {
            return false;
        }
        break;
    case SDL_QUIT:
        kind = QUIT;
        break;
    default:
        return false;
    }
    std::memset(out, 0, recordSize);
    out[0] = kind;
    for (int i = 0; i < 4; ++i)
        PutU32(out + 4 + 4 * i, static_cast<std::uint32_t>(v[i]));
    // Only what a replay takes back is written.
    SDL_Event check;
    char why[160];
    return DecodeRecord(out, check, why, sizeof why) == nullptr;
}

// --- recording ------------------------------------------------------------------------

int recordFd = -1;
std::string recordPath;
std::vector<std::uint8_t> pendingRecords;  // the records of the frame being recorded
std::vector<std::uint8_t> frameBytes;      // reused for each write
off_t recordedSize = 0;
std::uint64_t lastRecordedMicroseconds = 0;
long long recordedFrames = 0;

// --- replay ---------------------------------------------------------------------------

FILE* replayFile = nullptr;
std::string replayPath;
long long framesLeft = 0;
long long replayedFrames = 0;
long long replayOffset = 0;
std::uint64_t lastReplayedMicroseconds = 0;
bool replayFailed = false;

void SayCannotReplay(const std::string& reason)
{
    fprintf(stderr, "Can't replay %s: %s\n", replayPath.c_str(), reason.c_str());
}

std::string OffsetText(long long offset)
{
    return "byte " + std::to_string(offset);
}

// Reads frame number (1 on) at offset into frame; "" when read, "end" at the end of the
// file, else why it cannot be replayed.
std::string ReadFrame(FILE* file, long long number, long long& offset, std::uint64_t& previousMicroseconds,
                      InputFrame* frame)
{
    std::uint8_t head[frameSize];
    const std::size_t got = fread(head, 1, frameSize, file);
    if (got == 0 && feof(file))
        return "end";
    if (got < frameSize) {
        if (ferror(file))
            return std::strerror(errno);
        return "cut off inside frame " + std::to_string(number) + " (the file ends at " + OffsetText(offset + got) + ")";
    }
    const std::string where = "frame " + std::to_string(number) + " (" + OffsetText(offset) + ")";
    if (head[0] != frameMark)
        return where + " does not begin with a frame's mark 'F'";
    if (head[1] & ~drawnFlag)
        return where + ": its flags are " + std::to_string(head[1]) + " (0 or 1)";
    const std::uint16_t count = GetU16(head + 2);
    const std::uint64_t microseconds = GetU64(head + 4);
    if (microseconds >= latestMicroseconds)
        return where + ": its time is " + std::to_string(microseconds) + " microseconds (less than 2^53)";
    if (microseconds < previousMicroseconds)
        return where + ": its time " + std::to_string(microseconds) + " us comes before the frame ahead of it (" +
               std::to_string(previousMicroseconds) + " us)";
    offset += frameSize;
    if (frame) {
        frame->microseconds = microseconds;
        frame->drawn = head[1] & drawnFlag;
        frame->records.clear();
    }
    for (std::uint16_t i = 0; i < count; ++i) {
        std::uint8_t bytes[recordSize];
        const std::size_t n = fread(bytes, 1, recordSize, file);
        if (n < recordSize) {
            if (ferror(file))
                return std::strerror(errno);
            return "cut off inside frame " + std::to_string(number) + " (the file ends at " + OffsetText(offset + n) +
                   ", in record " + std::to_string(i + 1) + " of " + std::to_string(count) + ")";
        }
        SDL_Event event;
        char why[160];
        if (DecodeRecord(bytes, event, why, sizeof why))
            return "frame " + std::to_string(number) + ", record " + std::to_string(i + 1) + " (" + OffsetText(offset) +
                   "): " + why;
        if (frame)
            frame->records.push_back(event);
        offset += recordSize;
    }
    previousMicroseconds = microseconds;
    return "";
}

// Why the header is not this version's, or "".
std::string CheckHeader(FILE* file)
{
    char head[headerSize + 16];
    const std::size_t got = fread(head, 1, headerSize, file);
    if (ferror(file))
        return std::strerror(errno);
    if (got < prefixSize || std::memcmp(head, headerPrefix, prefixSize) != 0)
        return "not a wizview input recording (it does not begin with \"wizview input\")";
    if (got == headerSize && std::memcmp(head, inputFileHeader, headerSize) == 0)
        return "";
    // Another version: the word after the name, up to the end of its line.
    std::string version(head + prefixSize, head + got);
    int c;
    while (version.find('\n') == std::string::npos && version.size() < 16 && (c = fgetc(file)) != EOF)
        version += static_cast<char>(c);
    version = version.substr(0, version.find('\n'));
    for (char& ch : version)
        if (ch < ' ' || ch > '~')
            ch = '?';
    return "it is of version \"" + version + "\" of the recording format; this wizview replays version " +
           std::to_string(INPUT_FILE_VERSION);
}

}  // namespace

bool StartRecording(const char* path)
{
    if (!path || !*path)
        return false;
    recordPath = path;
    const auto cannot = [&](const std::string& reason) {
        fprintf(stderr, "Can't record %s: %s; the run goes on without recording\n", path, reason.c_str());
        return false;
    };
    // Opening it for writing would empty the file being replayed.
    struct stat target, replayed;
    if (replayFile && stat(path, &target) == 0 && fstat(fileno(replayFile), &replayed) == 0 &&
        target.st_dev == replayed.st_dev && target.st_ino == replayed.st_ino)
        return cannot("it is the file being replayed");
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return cannot(std::strerror(errno));
    ssize_t written;
    do
        written = write(fd, inputFileHeader, headerSize);
    while (written < 0 && errno == EINTR);
    if (written != static_cast<ssize_t>(headerSize)) {
        const int error = written < 0 ? errno : ENOSPC;
        close(fd);
        return cannot(std::strerror(error));
    }
    recordFd = fd;
    recordedSize = headerSize;
    lastRecordedMicroseconds = 0;
    recordedFrames = 0;
    pendingRecords.clear();
    return true;
}

bool Recording()
{
    return recordFd >= 0;
}

void RecordInput(const SDL_Event& record)
{
    if (recordFd < 0)
        return;
    std::uint8_t bytes[recordSize];
    if (EncodeRecord(record, bytes))
        pendingRecords.insert(pendingRecords.end(), bytes, bytes + recordSize);
}

// Writes all of frameBytes; on a failure the file is cut back to its last whole frame.
static bool WriteFrameBytes()
{
    std::size_t done = 0;
    while (done < frameBytes.size()) {
        const ssize_t n = write(recordFd, frameBytes.data() + done, frameBytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            if (ftruncate(recordFd, recordedSize) != 0) {
                // The file keeps what it has; a replay says where it is cut off.
            }
            fprintf(stderr, "Can't record %s any further: %s; it holds the first %lld frames, and the run goes on\n",
                    recordPath.c_str(), std::strerror(error), recordedFrames);
            close(recordFd);
            recordFd = -1;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    recordedSize += static_cast<off_t>(frameBytes.size());
    return true;
}

void RecordFrame(std::uint64_t microseconds, bool drawn)
{
    if (recordFd < 0)
        return;
    if (!drawn && pendingRecords.empty())
        return;
    if (microseconds < lastRecordedMicroseconds)
        microseconds = lastRecordedMicroseconds;
    if (microseconds >= latestMicroseconds)
        microseconds = latestMicroseconds - 1;
    // More records than a frame holds go into frames of their own ahead of it, at its time.
    const std::size_t records = pendingRecords.size() / recordSize;
    std::size_t first = 0;
    do {
        const std::size_t count = std::min(records - first, mostRecordsInFrame);
        const bool last = first + count == records;
        frameBytes.resize(frameSize + count * recordSize);
        frameBytes[0] = frameMark;
        frameBytes[1] = last && drawn ? drawnFlag : 0;
        PutU16(frameBytes.data() + 2, static_cast<std::uint16_t>(count));
        PutU64(frameBytes.data() + 4, microseconds);
        std::memcpy(frameBytes.data() + frameSize, pendingRecords.data() + first * recordSize, count * recordSize);
        if (!WriteFrameBytes())
            break;
        recordedFrames += 1;
        first += count;
    } while (first < records);
    pendingRecords.clear();
    lastRecordedMicroseconds = microseconds;
}

void StopRecording()
{
    if (recordFd >= 0)
        close(recordFd);
    recordFd = -1;
    pendingRecords.clear();
}

bool StartReplay(const char* path)
{
    if (!path || !*path)
        return true;
    replayPath = path;
    replayFailed = false;
    FILE* file = fopen(path, "rbe");
    if (!file) {
        SayCannotReplay(std::strerror(errno));
        return false;
    }
    std::string why = CheckHeader(file);
    // Read through once, so that a bad file is refused before anything of it is replayed.
    long long frames = 0, offset = headerSize;
    std::uint64_t previous = 0;
    while (why.empty()) {
        why = ReadFrame(file, frames + 1, offset, previous, nullptr);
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
    return replayFile != nullptr;
}

bool NextReplayedFrame(InputFrame& frame)
{
    if (!replayFile || framesLeft <= 0)
        return false;
    const std::string why = ReadFrame(replayFile, replayedFrames + 1, replayOffset, lastReplayedMicroseconds, &frame);
    if (!why.empty()) {
        // The file changed since it was read through.
        SayCannotReplay(why == "end" ? "it ends before frame " + std::to_string(replayedFrames + 1) : why);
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
    replayFile = nullptr;
    framesLeft = 0;
}
