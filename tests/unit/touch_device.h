// A touchscreen for tests: a FIFO for tslib to read, decoded by its touchkit module.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

struct Sample {
    bool touched;
    int x;
    int y;
};

inline Sample P(int x, int y) { return {true, x, y}; }    // touched
inline Sample R(int x, int y) { return {false, x, y}; }   // released

// A folder with a FIFO for the device and a tslib configuration of one line, by default
// the touchkit module.
struct TouchDevice {
    std::string folder;
    std::string fifo;
    std::string conf;
    int writer = -1;

    explicit TouchDevice(const char* configuration = "module_raw touchkit")
    {
        char name[] = "/tmp/wizview-touch.XXXXXX";
        folder = mkdtemp(name);
        fifo = folder + "/touchscreen";
        conf = folder + "/ts.conf";
        EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        FILE* f = fopen(conf.c_str(), "w");
        fprintf(f, "%s\n", configuration);
        fclose(f);
        setenv("TSLIB_CONFFILE", conf.c_str(), 1);
        setenv("TSLIB_TSDEVICE", fifo.c_str(), 1);
    }
    ~TouchDevice()
    {
        if (writer >= 0)
            close(writer);
        unlink(fifo.c_str());
        unlink(conf.c_str());
        rmdir(folder.c_str());
        unsetenv("TSLIB_CONFFILE");
        unsetenv("TSLIB_TSDEVICE");
    }
    // touchkit packets: 0x81 while touched, 0x80 on release; x and y as 4 + 7 bits.
    void Write(const std::vector<Sample>& samples)
    {
        if (writer < 0)
            writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        ASSERT_GE(writer, 0);
        for (const Sample& s : samples) {
            const unsigned char packet[5] = {
                static_cast<unsigned char>(s.touched ? 0x81 : 0x80),
                static_cast<unsigned char>((s.x >> 7) & 0x0F), static_cast<unsigned char>(s.x & 0x7F),
                static_cast<unsigned char>((s.y >> 7) & 0x0F), static_cast<unsigned char>(s.y & 0x7F)};
            ASSERT_EQ(write(writer, packet, sizeof packet), static_cast<ssize_t>(sizeof packet));
        }
    }
};

