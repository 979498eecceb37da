// The handheld's hardware layer: register window, hardware timer, buttons, per-frame poll.
#pragma once

#include <stdint.h>

extern int memFd;         // descriptor behind the register window; negative while closed
extern int timerRunning;  // 1 while the timer runs and the window is mapped
extern uint32_t buttonState;  // button word of the previous poll

int WIZ_HardwareOpen();  // 0 when the window is mapped and the timer started, else 1
void WIZ_HardwareClose();

void WIZ_TimerStart();
void WIZ_TimerStop();
void WIZ_TimerStopInSignal();  // async-signal-safe: the stop, if the timer runs
uint32_t WIZ_TimerRead();  // exported to code loaded into the process
void WIZ_TimerDelay(uint32_t ticks);

uint32_t WIZ_ReadButtons();
void WIZ_PushKeyTransition(bool previous, bool current, int scancode);
void WIZ_PollButtons();
void WIZ_PollInput();
