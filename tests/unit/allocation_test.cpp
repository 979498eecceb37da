// The per-frame input poll uses no heap memory once SDL's queue has warmed up. Counts
// SDL's own allocations (through its memory functions) and every C++ allocation.
#include "tests/support/allocation_counter.h"
#include "tests/unit/simulated_handheld.h"
#include "tests/unit/touch_device.h"
#include "touch/touch.h"

namespace {

const bool hooked = InstallAllocationCounter();  // before any SDL call of the program

// Every heap allocation made while `action` runs, whoever makes it.
template <typename Action>
long AllocationsDuring(Action action)
{
    const AllocationCount count = CountAllocations(action);
    return count.ours + count.osg;
}

std::uint32_t AllButtons()
{
    return 0x00FF0F40u;  // bits 6, 8-11 and 16-23: all thirteen mapped buttons
}

TEST_F(SimulatedHandheld, TheCounterSeesAllocations)
{
    ASSERT_TRUE(hooked);
    static int* volatile kept;
    EXPECT_EQ(AllocationsDuring([] { kept = new int(1); }), 1);
    delete kept;
    EXPECT_GT(AllocationsDuring([] {
                  SDL_Event e{};
                  e.type = SDL_USEREVENT;
                  for (int i = 0; i < 300; ++i)
                      SDL_PushEvent(&e);
              }),
              0);
    TakeQueuedEvents();
}

TEST_F(SimulatedHandheld, ButtonPollAllocatesNothing)
{
    ASSERT_TRUE(hooked);
    for (int warmUp = 0; warmUp < 3; ++warmUp) {
        HoldButtons(AllButtons());
        WIZ_PollInput();
        TakeQueuedEvents();
        HoldButtons(0);
        WIZ_PollInput();
        TakeQueuedEvents();
    }
    int pushed = 0;
    for (int round = 0; round < 50; ++round) {
        HoldButtons(round % 2 ? 0 : AllButtons());
        EXPECT_EQ(AllocationsDuring([] { WIZ_PollInput(); }), 0) << "round " << round;
        pushed += static_cast<int>(TakeQueuedEvents().size());
        EXPECT_EQ(AllocationsDuring([] { WIZ_PollInput(); }), 0) << "idle poll, round " << round;
    }
    EXPECT_EQ(pushed, 50 * 13);
}

TEST(TouchPoll, AllocatesNothing)
{
    ASSERT_TRUE(hooked);
    TouchDevice device;
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0);
    ASSERT_EQ(WIZ_HardwareOpen(), 0);
    ASSERT_GE(tsFd, 0);
    // Round 0 warms SDL's queue up; every later round must allocate nothing.
    for (int round = 0; round <= 20; ++round) {
        int made = 0;
        device.Write({P(10, 10)});
        made += AllocationsDuring([] { WIZ_PollInput(); });
        device.Write({P(20 + round, 30), P(40, 50 + round)});
        made += AllocationsDuring([] { WIZ_PollInput(); });
        device.Write({R(60, 70)});
        made += AllocationsDuring([] { WIZ_PollInput(); });
        made += AllocationsDuring([] { WIZ_PollInput(); });  // nothing waiting
        EXPECT_EQ(TakeQueuedEvents().size(), 4u) << "down, move, move and up";
        if (round > 0) {
            EXPECT_EQ(made, 0) << "round " << round;
        }
    }
    WIZ_HardwareClose();
    SDL_Quit();
}

}  // namespace
