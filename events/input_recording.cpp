#include "events/input_recording.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "events/input_file_format.h"

using namespace input_file;

namespace {

int recordFd = -1;
std::string recordPath;
std::vector<uint8_t> pendingRecords;  // the records of the frame being recorded
bool modelTaken = false;               // and whether it took a model
std::vector<uint8_t> frameBytes;      // reused for each write
off_t recordedSize = 0;
uint64_t lastRecordedMicroseconds = 0;
long long recordedFrames = 0;

// Says why the file at path cannot be recorded into; false, for StartRecording to return.
struct CannotRecord {
    explicit CannotRecord(const char* file) : path(file) {}
    bool operator()(const std::string& reason) const
    {
        fprintf(stderr, "Can't record %s: %s; the run goes on without recording\n", path, reason.c_str());
        return false;
    }
    const char* path;
};

// Writes size bytes in as many writes as it takes; 0, or the error that stopped it.
int WriteAll(int fd, const uint8_t* bytes, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

}  // namespace

bool StartRecording(const char* path)
{
    if (!path || !*path)
        return false;
    recordPath = path;
    const CannotRecord cannot(path);
    // Opening it for writing would empty the file being replayed.
    struct stat target, replayed;
    if (ReplayedFileDescriptor() >= 0 && stat(path, &target) == 0 && fstat(ReplayedFileDescriptor(), &replayed) == 0 &&
        target.st_dev == replayed.st_dev && target.st_ino == replayed.st_ino)
        return cannot("it is the file being replayed");
    // Not blocking: a FIFO nobody reads would hold the open for ever, deaf to the quit signals
    // (and refused then: a reader that stops would hold every write). A file that is there is
    // not emptied before its header is written, and one made here is removed again when the
    // header cannot be written (a full disk): a refused recording leaves nothing behind.
    const int flags = O_WRONLY | O_NONBLOCK | O_CLOEXEC;
    int fd = open(path, flags | O_CREAT | O_EXCL, 0644);
    const bool made = fd >= 0;
    if (!made && errno == EEXIST)
        fd = open(path, flags | O_CREAT, 0644);
    struct stat kind;
    if (fd < 0) {
        const int error = errno;
        const char* refused = stat(path, &kind) == 0 ? RefusedKindOfFile(kind.st_mode, true) : NULL;
        return cannot(refused ? refused : std::strerror(error));
    }
    const char* refused = fstat(fd, &kind) == 0 ? RefusedKindOfFile(kind.st_mode, true) : std::strerror(errno);
    if (refused) {
        close(fd);
        return cannot(refused);
    }
    int error = WriteAll(fd, reinterpret_cast<const uint8_t*>(inputFileHeader), headerSize);
    if (!error && S_ISREG(kind.st_mode) && ftruncate(fd, headerSize) != 0)
        error = errno;
    if (error) {
        close(fd);
        if (made)
            unlink(path);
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
    uint8_t bytes[recordSize];
    if (EncodeRecord(record, bytes))
        pendingRecords.insert(pendingRecords.end(), bytes, bytes + recordSize);
}

void RecordModelTaken()
{
    modelTaken = recordFd >= 0;
}

// Writes all of frameBytes; on a failure the file is cut back to its last whole frame.
static bool WriteFrameBytes()
{
    const int error = WriteAll(recordFd, &frameBytes[0], frameBytes.size());
    if (error) {
        if (ftruncate(recordFd, recordedSize) != 0) {
            // The file keeps what it has; a replay says where it is cut off.
        }
        fprintf(stderr, "Can't record %s any further: %s; it holds the first %lld frames, and the run goes on\n",
                recordPath.c_str(), std::strerror(error), recordedFrames);
        close(recordFd);
        recordFd = -1;
        return false;
    }
    recordedSize += static_cast<off_t>(frameBytes.size());
    return true;
}

void RecordFrame(uint64_t microseconds, bool drawn)
{
    if (recordFd < 0)
        return;
    if (!drawn && !modelTaken && pendingRecords.empty())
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
        frameBytes[1] = last ? (drawn ? drawnFlag : 0) | (modelTaken ? modelTakenFlag : 0) : 0;
        PutU16(&frameBytes[2], static_cast<uint16_t>(count));
        PutU64(&frameBytes[4], microseconds);
        if (count > 0)
            std::memcpy(&frameBytes[frameSize], &pendingRecords[first * recordSize], count * recordSize);
        if (!WriteFrameBytes())
            break;
        recordedFrames += 1;
        first += count;
    } while (first < records);
    pendingRecords.clear();
    modelTaken = false;
    lastRecordedMicroseconds = microseconds;
}

void StopRecording()
{
    if (recordFd >= 0)
        close(recordFd);
    recordFd = -1;
    pendingRecords.clear();
    modelTaken = false;
}
