// The handheld itself: the registers are physical memory, reached through /dev/mem.
#include <cstddef>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include "hw/registers.h"

int WIZ_OpenRegisterFile()
{
    return open("/dev/mem", O_RDWR);
}

void* WIZ_MapRegisterWindow(int fd)
{
    // A regular file at /dev/mem (an image of the registers) that ends before the window
    // does would map, and then fault (SIGBUS) at the first register beyond its end: it is
    // refused as a failed map.
    struct stat file;
    if (fstat(fd, &file) == 0 && S_ISREG(file.st_mode) &&
        file.st_size < static_cast<off_t>(REGISTER_WINDOW_BASE) + static_cast<off_t>(REGISTER_WINDOW_SIZE))
        return MAP_FAILED;
    return mmap(NULL, REGISTER_WINDOW_SIZE, PROT_READ | PROT_WRITE, MAP_SHARED, fd,
                REGISTER_WINDOW_BASE);
}
