// Every access the hardware layer makes, in order: its register reads and writes (the
// accessors report them in this build), its calls to open, mmap, munmap and close (wrapped
// by the linker for this executable) and to tslib (the wrapped dlsym hands out recording
// stand-ins for ts_open and ts_close). It runs the handheld's own /dev/mem backend; the
// wrapped open hands it a memory file in place of /dev/mem.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hw/registers.h"
#include "hw/wiz.h"
#include "tests/unit/touch_device.h"
#include "touch/touch.h"

namespace {

// Record appends here and Taken swaps the list out, so each comparison covers just what happened
// since the last Taken. Entries are plain text, compared as whole strings in order.
std::vector<std::string> accesses;
// On from SetUp to the start of TearDown; outside that span the wrapped calls still do their work
// but log nothing.
bool recording = false;
// It is -1 while no device is open, which is also the descriptor that anonymous mappings pass to
// mmap; the wrappers therefore test for fd >= 0 before comparing.
int memDevice = -1;                 // what the wrapped open gave for /dev/mem
void* mappedWindow = nullptr;       // what the wrapped mmap gave for it
// At 0 the count stands still. SetUp resets it, so a step set by one test does not carry over into
// the next.
std::uint32_t countStep = 0;        // the timer counts this much at every latch

std::string Hex(std::uint32_t v)
{
    char text[16];
    snprintf(text, sizeof text, "0x%X", v);
    return text;
}

void Record(const std::string& what)
{
    if (recording)
        accesses.push_back(what);
}

}  // namespace

// Builds entries such as "w32 <offset>=0x4B" from the kind of access, its width in bits, the byte
// offset and the value. W, R32 and R16 below must produce the same text, or every comparison
// fails.
void WIZ_RecordRegisterAccess(char access, int bits, std::uint32_t offset, std::uint32_t value)
{
    Record(std::string(1, access) + std::to_string(bits) + " " + Hex(offset) + "=" + Hex(value));
    // Stands in for the running timer: a latch moves the count, so the read after it sees the new
    // value. The offset is in bytes and registers holds 32-bit words, hence the division by 4. The
    // addition wraps as the counter does: 0xFFFFFFFC plus a step of 4 gives 0.
    if (access == 'w' && offset == TIMER_CONTROL && value == TIMER_CONTROL_LATCH)
        registers[TIMER_COUNT / 4] = registers[TIMER_COUNT / 4] + countStep;
}

extern "C" {
// With the linker's wrap option a call to open lands in __wrap_open, and __real_open names the C
// library's own function. Each call with a 64-bit twin is wrapped under both names, since the
// build's file offset setting decides which one gets called.
int __real_open(const char* path, int flags, ...);
int __real_open64(const char* path, int flags, ...);
// Plain mmap takes a long offset on every ABI; mmap64 a 64-bit one.
void* __real_mmap(void* address, size_t length, int protection, int flags, int fd, long offset);
void* __real_mmap64(void* address, size_t length, int protection, int flags, int fd, off64_t offset);
int __real_munmap(void* address, size_t length);
int __real_close(int fd);
void* __real_dlsym(void* library, const char* name);

static int OpenDevMem(int flags)
{
    Record("open /dev/mem " + std::string(flags == O_RDWR ? "O_RDWR" : "flags " + Hex(flags)));
    memDevice = memfd_create("standin-dev-mem", 0);
    const std::uint16_t released = 0xFFFF;
    // As long as physical memory up to the window's end, as /dev/mem's image must be (sparse);
    // the window is mapped from its start.
    if (memDevice < 0 || ftruncate(memDevice, off_t{REGISTER_WINDOW_BASE} + REGISTER_WINDOW_SIZE) != 0 ||
        pwrite(memDevice, &released, 2, BUTTON_PAD_LOW) != 2 || pwrite(memDevice, &released, 2, BUTTON_PAD_HIGH) != 2)
        return -1;
    return memDevice;
}

// Both opens: /dev/mem is the stand-in, every other path goes to the real call.
#define WRAP_OPEN(wrapped, real)                                   \
    int wrapped(const char* path, int flags, ...)                  \
    {                                                              \
        if (strcmp(path, "/dev/mem") == 0)                         \
            return OpenDevMem(flags);                              \
        va_list rest;                                              \
        va_start(rest, flags);                                     \
        const int mode = (flags & O_CREAT) ? va_arg(rest, int) : 0; \
        va_end(rest);                                              \
        return real(path, flags, mode);                            \
    }
WRAP_OPEN(__wrap_open, __real_open)
WRAP_OPEN(__wrap_open64, __real_open64)

static void* MapDevMem(void* address, size_t length, int protection, int flags, long long offset)
{
    // Expected arguments are written as words and others in hex, so a changed flag or protection
    // shows its value in the failing comparison.
    Record("mmap " + std::string(address ? "at an address" : "anywhere") + " " + Hex(length) +
           (protection == (PROT_READ | PROT_WRITE) ? " read-write" : " protection " + Hex(protection)) +
           (flags == MAP_SHARED ? " shared" : " flags " + Hex(flags)) + " from " + Hex(static_cast<std::uint32_t>(offset)));
    if (offset != REGISTER_WINDOW_BASE)
        return MAP_FAILED;
    // The window's base is a physical address far past the end of the small memory file, so the
    // mapping starts at 0 instead. The length, protection and flags are passed on as the caller
    // gave them.
    mappedWindow = __real_mmap64(nullptr, length, protection, flags, memDevice, 0);
    return mappedWindow;
}

void* __wrap_mmap(void* address, size_t length, int protection, int flags, int fd, long offset)
{
    if (fd >= 0 && fd == memDevice)
        return MapDevMem(address, length, protection, flags, offset);
    return __real_mmap(address, length, protection, flags, fd, offset);
}

void* __wrap_mmap64(void* address, size_t length, int protection, int flags, int fd, off64_t offset)
{
    if (fd >= 0 && fd == memDevice)
        return MapDevMem(address, length, protection, flags, offset);
    return __real_mmap64(address, length, protection, flags, fd, offset);
}

int __wrap_munmap(void* address, size_t length)
{
    // Other memory is unmapped through here too, so only the window's own address is logged. The
    // null test matters before the first mapping, while mappedWindow is itself null.
    if (address && address == mappedWindow)
        Record("munmap the window " + Hex(length));
    return __real_munmap(address, length);
}

int __wrap_close(int fd)
{
    if (fd >= 0 && fd == memDevice) {
        Record("close /dev/mem");
        // The system hands out closed descriptor numbers again; without this reset, a later file
        // with the same number would be taken for the device.
        memDevice = -1;
    }
    return __real_close(fd);
}

// Both pointers are filled in by __wrap_dlsym before it hands out the matching recorder, so a
// recorder obtained through that lookup has a real function to call.
static struct tsdev* (*realTsOpen)(const char*, int) = nullptr;
static int (*realTsClose)(struct tsdev*) = nullptr;

static struct tsdev* RecordedTsOpen(const char* name, int nonblock)
{
    Record("ts_open");
    return realTsOpen(name, nonblock);
}

static int RecordedTsClose(struct tsdev* device)
{
    Record("ts_close");
    return realTsClose(device);
}

// The real lookup runs first, and a name it cannot find comes back as null, so the caller still
// sees a missing function as missing. Names other than the two recorded ones get their real
// address.
void* __wrap_dlsym(void* library, const char* name)
{
    void* found = __real_dlsym(library, name);
    if (found && strcmp(name, "ts_open") == 0) {
        realTsOpen = reinterpret_cast<struct tsdev* (*)(const char*, int)>(found);
        return reinterpret_cast<void*>(RecordedTsOpen);
    }
    if (found && strcmp(name, "ts_close") == 0) {
        realTsClose = reinterpret_cast<int (*)(struct tsdev*)>(found);
        return reinterpret_cast<void*>(RecordedTsClose);
    }
    return found;
}
}

namespace {

std::string W(std::uint32_t offset, std::uint32_t value)
{
    return "w32 " + Hex(offset) + "=" + Hex(value);
}
std::string R32(std::uint32_t offset, std::uint32_t value)
{
    return "r32 " + Hex(offset) + "=" + Hex(value);
}
std::string R16(std::uint32_t offset, std::uint32_t value)
{
    return "r16 " + Hex(offset) + "=" + Hex(value);
}

// The window has to be mapped before the three timer writes, which go through it. The touchscreen
// is opened last.
const std::vector<std::string> openSequence = {
    "open /dev/mem O_RDWR",
    "mmap anywhere 0x20000 read-write shared from 0xC0000000",
    W(TIMER_CLOCK_B, 0x922),
    W(TIMER_CLOCK_A, 0xC),
    W(TIMER_CONTROL, 0x6B),
    "ts_open",
};
// The timer writes come first because they need the mapping; then the window is unmapped, its
// descriptor closed, and the touchscreen released.
const std::vector<std::string> closeSequence = {
    W(TIMER_CLOCK_A, 0xC), W(TIMER_CONTROL, 0x23), W(TIMER_COUNT, 0), W(TIMER_CLOCK_A, 0), W(TIMER_CLOCK_B, 0),
    "munmap the window 0x20000", "close /dev/mem", "ts_close",
};

// The hardware layer on the handheld's backend with a touchscreen, every access recorded.
struct Accesses : ::testing::Test {
    // As a member it is built before SetUp and destroyed after TearDown, so it outlasts the
    // closing of the hardware layer.
    TouchDevice touchscreen;

    void SetUp() override
    {
        accesses.clear();
        countStep = 0;
        recording = true;
    }
    void TearDown() override
    {
        // Recording stops first, so this closing logs nothing. It also runs after tests that have
        // already closed the layer, and relies on a repeated close being harmless.
        recording = false;
        WIZ_HardwareClose();
    }
    // What happened since the last call.
    std::vector<std::string> Taken()
    {
        std::vector<std::string> taken;
        taken.swap(accesses);
        return taken;
    }
    // Checks the whole opening sequence and thereby empties the log, so a test's next Taken starts
    // after the open. Standard output is captured to keep the opening's messages out of the test's
    // own.
    void Open()
    {
        testing::internal::CaptureStdout();
        ASSERT_EQ(WIZ_HardwareOpen(), 0);
        testing::internal::GetCapturedStdout();
        ASSERT_GE(tsFd, 0) << "the touchscreen opened";
        ASSERT_EQ(Taken(), openSequence);
    }
    // Writes the mapped word directly and not through an accessor, so it leaves no entry. It needs
    // the window mapped, so call it after Open.
    void SetCount(std::uint32_t value) { registers[TIMER_COUNT / 4] = value; }
};

TEST_F(Accesses, OpenAndCloseInTheirOrder)
{
    Open();
    WIZ_HardwareClose();
    EXPECT_EQ(Taken(), closeSequence);
}

// Without a mapping there is no count to wait on, so the delay has to return at once and the read
// gives 0.
TEST_F(Accesses, NothingBeforeOpenAfterCloseOrOnASecondClose)
{
    EXPECT_EQ(WIZ_TimerRead(), 0u);
    WIZ_TimerDelay(100);
    EXPECT_EQ(Taken(), std::vector<std::string>{}) << "before open";
    Open();
    WIZ_HardwareClose();
    Taken();
    EXPECT_EQ(WIZ_TimerRead(), 0u);
    WIZ_TimerDelay(100);
    WIZ_HardwareClose();
    EXPECT_EQ(Taken(), std::vector<std::string>{}) << "after close, and a second close";
}

// The latch write has to come before the read: it is what brings the current count into the
// register.
TEST_F(Accesses, EachReadOfTheCountIsLatchedFirst)
{
    Open();
    SetCount(0x1234);
    EXPECT_EQ(WIZ_TimerRead(), 0x1234u);
    EXPECT_EQ(Taken(), (std::vector<std::string>{W(TIMER_CONTROL, 0x4B), R32(TIMER_COUNT, 0x1234)}));
}

struct DelayCase {
    const char* what;
    std::uint32_t countBefore;  // the count before the first latch
    std::uint32_t step;         // how far it counts at each latch
    std::uint32_t ticks;
    std::vector<std::uint32_t> readings;  // every reading of the count, the start's first
};

// The start is itself a latched reading, and the delay ends once the unsigned difference from it
// reaches the ticks. In the wrap case the first latch gives 0xFFFFFFEC + 4 = 0xFFFFFFF0, and 0x10
// - 0xFFFFFFF0 = 0x20 = 32 in 32 bits, so the ninth reading is the last.
TEST_F(Accesses, DelaysLatchAndReadUntilEnoughCountsHavePassed)
{
    const DelayCase cases[] = {
        {"0 counts: the start and one reading, even with a stopped count", 500, 0, 0, {500, 500}},
        {"1 count", 500, 1, 1, {501, 502}},
        {"32 counts from 16 before the wrap: ends at the first reading of 16 or more after it",
         0xFFFFFFEC,
         4,
         32,
         {0xFFFFFFF0, 0xFFFFFFF4, 0xFFFFFFF8, 0xFFFFFFFC, 0x0, 0x4, 0x8, 0xC, 0x10}},
    };
    Open();
    for (const DelayCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetCount(c.countBefore);
        countStep = c.step;
        WIZ_TimerDelay(c.ticks);
        std::vector<std::string> expected;
        for (std::uint32_t reading : c.readings) {
            expected.push_back(W(TIMER_CONTROL, 0x4B));
            expected.push_back(R32(TIMER_COUNT, reading));
        }
        EXPECT_EQ(Taken(), expected);
    }
}

TEST_F(Accesses, AButtonPollReadsTheHighPadThenTheLowOnce)
{
    Open();
    // 0xFFFB has bit 2 clear, and the high pad supplies bits 16 and up, so this is button bit 16 +
    // 2 = 18. The index is halved because registers16 holds 16-bit units.
    registers16[BUTTON_PAD_HIGH / 2] = 0xFFFB;  // bit 18 held
    registers16[BUTTON_PAD_LOW / 2] = 0xFFFF;
    WIZ_PollButtons();
    EXPECT_EQ(Taken(), (std::vector<std::string>{R16(BUTTON_PAD_HIGH, 0xFFFB), R16(BUTTON_PAD_LOW, 0xFFFF)}));
}

}  // namespace
