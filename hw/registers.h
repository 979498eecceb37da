// The handheld's register window and the registers wizview touches in it. Offsets are
// byte offsets from the start of the window.
#pragma once

#include <stdint.h>

const uint32_t REGISTER_WINDOW_BASE = 0xC0000000;  // physical address
const uint32_t REGISTER_WINDOW_SIZE = 0x20000;

const uint32_t TIMER_COUNT = 0x1980;      // 32-bit
const uint32_t TIMER_CONTROL = 0x1988;    // 32-bit
const uint32_t TIMER_CLOCK_A = 0x19C0;    // 32-bit
const uint32_t TIMER_CLOCK_B = 0x19C4;    // 32-bit
const uint32_t BUTTON_PAD_LOW = 0xA058;   // 16-bit, 0 for a held button
const uint32_t BUTTON_PAD_HIGH = 0xA098;  // 16-bit, 0 for a held button

const uint32_t TIMER_CONTROL_START = 0x6B;
const uint32_t TIMER_CONTROL_LATCH = 0x4B;
const uint32_t TIMER_CONTROL_STOP = 0x23;
const uint32_t TIMER_CLOCK_A_RUN = 0xC;
const uint32_t TIMER_CLOCK_B_RUN = 0x922;

extern volatile uint32_t* registers;    // the window as mapped; MAP_FAILED if refused
extern volatile uint16_t* registers16;  // the same window for the 16-bit pad reads

// Every register access goes through these three. A build for the register tests defines
// WIZVIEW_RECORD_REGISTERS and sees each access, in order, with its width and value (a
// write is reported before it is made, a read after).
#ifdef WIZVIEW_RECORD_REGISTERS
void WIZ_RecordRegisterAccess(char access, int bits, uint32_t offset, uint32_t value);
#else
inline void WIZ_RecordRegisterAccess(char, int, uint32_t, uint32_t) {}
#endif

inline void WIZ_WriteRegister32(uint32_t offset, uint32_t value)
{
    WIZ_RecordRegisterAccess('w', 32, offset, value);
    registers[offset / 4] = value;
}

inline uint32_t WIZ_ReadRegister32(uint32_t offset)
{
    const uint32_t value = registers[offset / 4];
    WIZ_RecordRegisterAccess('r', 32, offset, value);
    return value;
}

inline uint16_t WIZ_ReadRegister16(uint32_t offset)
{
    const uint16_t value = registers16[offset / 2];
    WIZ_RecordRegisterAccess('r', 16, offset, value);
    return value;
}

// Where the window comes from: the handheld's /dev/mem, or the desktop's simulated
// handheld. The open gives a descriptor (negative on failure), the map the window or
// MAP_FAILED.
int WIZ_OpenRegisterFile();
void* WIZ_MapRegisterWindow(int fd);
