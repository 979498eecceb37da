#include <cerrno>
#include <cstdio>

#include <sys/file.h>
#include <sys/mman.h>
#include <unistd.h>

#include "hw/registers.h"
#include "hw/wiz.h"
#include "touch/touch.h"

int memFd = -1;
int timerRunning = 0;
volatile uint32_t* registers = NULL;
volatile uint16_t* registers16 = NULL;

static bool WindowMapped()
{
    return registers != NULL && registers != MAP_FAILED;
}

int WIZ_HardwareOpen()
{
    memFd = WIZ_OpenRegisterFile();
    if (memFd < 0) {
        printf("Could not open /dev/mem!\n");
        WIZ_HardwareClose();
        return 1;
    }
    // One wizview per handheld: a second would restart the timer the first one counts with,
    // and stop it when it ends. The lock goes with the descriptor, at close or at the end.
    if (flock(memFd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        printf("Another wizview is using /dev/mem!\n");
        WIZ_HardwareClose();
        return 1;
    }
    registers = static_cast<volatile uint32_t*>(WIZ_MapRegisterWindow(memFd));
    if (registers == MAP_FAILED) {
        printf("Could not mmap hardware registers!\n");
        WIZ_HardwareClose();
        return 1;
    }
    WIZ_TimerStart();
    timerRunning = 1;
    registers16 = reinterpret_cast<volatile uint16_t*>(registers);
    WIZ_TouchOpen();
    return 0;
}

void WIZ_HardwareClose()
{
    timerRunning = 0;
    if (memFd >= 0) {
        if (WindowMapped()) {
            WIZ_TimerStop();
            munmap(const_cast<uint32_t*>(registers), REGISTER_WINDOW_SIZE);
        }
        close(memFd);
        memFd = -1;
    }
    registers = NULL;
    registers16 = NULL;
    WIZ_TouchClose();
}

void WIZ_TimerStart()
{
    WIZ_WriteRegister32(TIMER_CLOCK_B, TIMER_CLOCK_B_RUN);
    WIZ_WriteRegister32(TIMER_CLOCK_A, TIMER_CLOCK_A_RUN);
    WIZ_WriteRegister32(TIMER_CONTROL, TIMER_CONTROL_START);
}

void WIZ_TimerStop()
{
    WIZ_WriteRegister32(TIMER_CLOCK_A, TIMER_CLOCK_A_RUN);
    WIZ_WriteRegister32(TIMER_CONTROL, TIMER_CONTROL_STOP);
    WIZ_WriteRegister32(TIMER_COUNT, 0);
    WIZ_WriteRegister32(TIMER_CLOCK_A, 0);
    WIZ_WriteRegister32(TIMER_CLOCK_B, 0);
}

// Closing clears timerRunning before it unmaps the window, so a signal that finds it set
// finds the window mapped.
void WIZ_TimerStopInSignal()
{
    if (timerRunning)
        WIZ_TimerStop();
}

static uint32_t LatchAndReadCount()
{
    WIZ_WriteRegister32(TIMER_CONTROL, TIMER_CONTROL_LATCH);
    return WIZ_ReadRegister32(TIMER_COUNT);
}

uint32_t WIZ_TimerRead()
{
    if (!timerRunning)
        return 0;
    return LatchAndReadCount();
}

void WIZ_TimerDelay(uint32_t ticks)
{
    if (!timerRunning)
        return;
    const uint32_t start = LatchAndReadCount();
    uint32_t now;
    do {
        now = LatchAndReadCount();
    } while (now - start < ticks);
}
