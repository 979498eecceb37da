// Test access to the simulated handheld's register window and to SDL's queue.
#pragma once

#include <cstdint>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "hw/registers.h"
#include "hw/wiz.h"

inline volatile std::uint32_t& Register32(std::uint32_t offset)
{
    return registers[offset / 4];
}

// Sets the pads as the buttons of a button word would: 0 for every held button.
inline void HoldButtons(std::uint32_t word)
{
    registers16[BUTTON_PAD_LOW / 2] = static_cast<std::uint16_t>(~word);
    registers16[BUTTON_PAD_HIGH / 2] = static_cast<std::uint16_t>(~word >> 16);
}

inline std::vector<SDL_Event> TakeQueuedEvents()
{
    std::vector<SDL_Event> events;
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1)
        events.push_back(e);
    return events;
}

// SDL's queue and an open simulated handheld without a touchscreen.
struct SimulatedHandheld : ::testing::Test {
    void SetUp() override
    {
        setenv("TSLIB_TSDEVICE", "", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        ASSERT_EQ(WIZ_HardwareOpen(), 0);
        TakeQueuedEvents();
    }
    void TearDown() override
    {
        WIZ_HardwareClose();
        SDL_Quit();
        unsetenv("TSLIB_TSDEVICE");
    }
};
