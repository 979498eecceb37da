// The handheld itself: the registers are physical memory, reached through /dev/mem.
#include <fcntl.h>
#include <sys/mman.h>

#include "hw/registers.h"

int WIZ_OpenRegisterFile()
{
    return open("/dev/mem", O_RDWR);
}

void* WIZ_MapRegisterWindow(int fd)
{
    return mmap(nullptr, REGISTER_WINDOW_SIZE, PROT_READ | PROT_WRITE, MAP_SHARED, fd,
                REGISTER_WINDOW_BASE);
}
