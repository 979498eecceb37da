// A handheld at rest for machines that are not the handheld: the window is a shared memory
// file of the process's own, so the release path is the same as on the device. Nothing
// here advances the timer count or presses a button; tests do that through the window.
#include <cstddef>

#include <sys/mman.h>
#include <unistd.h>

#include "hw/registers.h"

int WIZ_OpenRegisterFile()
{
    const int fd = memfd_create("wizview-registers", MFD_CLOEXEC);
    if (fd < 0)
        return fd;
    const uint16_t released = 0xFFFF;
    if (ftruncate(fd, REGISTER_WINDOW_SIZE) < 0 ||
        pwrite(fd, &released, sizeof released, BUTTON_PAD_LOW) != sizeof released ||
        pwrite(fd, &released, sizeof released, BUTTON_PAD_HIGH) != sizeof released) {
        close(fd);
        return -1;
    }
    return fd;
}

void* WIZ_MapRegisterWindow(int fd)
{
    return mmap(NULL, REGISTER_WINDOW_SIZE, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
}
