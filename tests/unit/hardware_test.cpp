/*
 * Checks what opening and closing the hardware layer does to the timer registers, the mapping and
 * the descriptor, also when close is called twice or after a failed open. The tests on
 * SimulatedHandheld begin with the layer already open, while the last one calls WIZ_HardwareOpen
 * itself under a lowered descriptor limit. They all look at the same globals, such as memFd and
 * registers.
 */
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include "tests/unit/simulated_handheld.h"
#include "touch/touch.h"

namespace {

// A second mapping of the simulated window, which outlives the hardware layer's.
struct Window {
    volatile std::uint32_t* words = nullptr;
    explicit Window(int fd)
    {
        void* p = mmap(nullptr, REGISTER_WINDOW_SIZE, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        EXPECT_NE(p, MAP_FAILED);
        words = static_cast<volatile std::uint32_t*>(p);
    }
    ~Window() { munmap(const_cast<std::uint32_t*>(words), REGISTER_WINDOW_SIZE); }
    // Offsets count bytes but the array holds 32-bit words, so offset 8 reads words[2].
    std::uint32_t operator[](std::uint32_t offset) const { return words[offset / 4]; }
};

bool DescriptorOpen(int fd)
{
    return fcntl(fd, F_GETFD) != -1;
}

TEST_F(SimulatedHandheld, OpenStartsTheTimerAndCloseStopsIt)
{
    EXPECT_EQ(timerRunning, 1);
    EXPECT_GE(memFd, 0);
    EXPECT_EQ(static_cast<volatile void*>(registers16), static_cast<volatile void*>(registers));
    EXPECT_EQ(tsFd, -1) << "no touchscreen here";
    EXPECT_EQ(Register32(TIMER_CLOCK_B), 0x922u);
    EXPECT_EQ(Register32(TIMER_CLOCK_A), 0xCu);
    EXPECT_EQ(Register32(TIMER_CONTROL), 0x6Bu);

    // Not zero, so that the 0 read after the close shows the count was cleared.
    Register32(TIMER_COUNT) = 1234;
    // Mapped before the close, which sets registers to null and memFd to -1.
    Window window(memFd);
    const int fd = memFd;
    WIZ_HardwareClose();
    EXPECT_EQ(window[TIMER_CLOCK_A], 0u);
    EXPECT_EQ(window[TIMER_CONTROL], 0x23u);
    EXPECT_EQ(window[TIMER_COUNT], 0u);
    EXPECT_EQ(window[TIMER_CLOCK_B], 0u);
    EXPECT_EQ(timerRunning, 0);
    EXPECT_EQ(memFd, -1);
    EXPECT_EQ(registers, nullptr);
    EXPECT_EQ(registers16, nullptr);
    EXPECT_FALSE(DescriptorOpen(fd));
}

TEST_F(SimulatedHandheld, SecondCloseReleasesNothingTwice)
{
    WIZ_HardwareClose();
    const int other = open("/dev/null", O_RDONLY);  // likely takes the number just freed
    ASSERT_GE(other, 0);
    WIZ_HardwareClose();
    EXPECT_TRUE(DescriptorOpen(other));
    close(other);
}

TEST(Hardware, CloseAfterAFailedOpenReleasesNothing)
{
    // With no descriptor left to take, the register window cannot be opened.
    rlimit saved;
    getrlimit(RLIMIT_NOFILE, &saved);
    // Capturing needs descriptors of its own, so it starts before the limit is lowered.
    testing::internal::CaptureStdout();
    const int lowestFree = dup(0);
    ASSERT_GE(lowestFree, 0);
    close(lowestFree);
    rlimit tight = saved;
    // Descriptor numbers must stay below the limit: if 5 is the lowest free one, a limit of 5
    // leaves none to hand out.
    tight.rlim_cur = lowestFree;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    const int result = WIZ_HardwareOpen();
    fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);

    EXPECT_EQ(result, 1);
    EXPECT_EQ(out, "Could not open /dev/mem!\n");
    EXPECT_LT(memFd, 0);
    EXPECT_EQ(registers, nullptr);
    EXPECT_EQ(registers16, nullptr);
    EXPECT_EQ(timerRunning, 0);
    EXPECT_EQ(WIZ_TimerRead(), 0u);

    const int other = open("/dev/null", O_RDONLY);
    ASSERT_GE(other, 0);
    WIZ_HardwareClose();
    EXPECT_TRUE(DescriptorOpen(other));
    close(other);
}

}  // namespace
