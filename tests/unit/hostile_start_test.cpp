// What a hostile start throws at the process: closed standard streams, signals, a model
// whose loader never returns. Each case runs in a child process of its own, since it
// changes descriptors, signal dispositions or leaves a thread blocked.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/quit_signals.h"
#include "app/standard_streams.h"
#include "viewer/load_model.h"

namespace {

// What InChild gives for a child that had not ended within its bound: it was killed then.
const int stillRunning = -1;
// Each child here ends within a fraction of a second, also under the emulator; one that
// waits for something lost would run until the test's own limit, minutes away.
const int childBoundSeconds = 10;

// Runs `child` in a forked process and returns its exit status (or 128 + the signal), or
// stillRunning when it has not ended within childBoundSeconds.
template <typename Child>
int InChild(Child child)
{
    fflush(stdout);
    fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0)
        _exit(child());
    int status = 0;
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(childBoundSeconds);
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > bound) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return stillRunning;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool IsDevNull(int fd)
{
    struct stat of {}, null {};
    return fstat(fd, &of) == 0 && stat("/dev/null", &null) == 0 && of.st_rdev == null.st_rdev &&
           S_ISCHR(of.st_mode);
}

// Whether a standard descriptor serves its use: input is read, output and error written.
bool ServesItsUse(int fd)
{
    char byte = 'x';
    return fd == 0 ? read(fd, &byte, 1) == 0 : write(fd, &byte, 1) == 1;
}

struct ClosedCase {
    const char* what;
    bool closed[3];
};

TEST(OpenStandardStreams, ClosedOnesBecomeDevNullAndNothingElseMoves)
{
    const ClosedCase cases[] = {
        {"none", {false, false, false}},  {"output", {false, true, false}},
        {"error", {false, false, true}},  {"input and error", {true, false, true}},
        {"all three", {true, true, true}},
    };
    for (const ClosedCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Exit code bits: 1 << fd when that descriptor is wrong afterwards (open before: not
        // what it was; closed before: not /dev/null, or not open for its use); 8 when a file
        // opened afterwards takes one of them; 16 when the call failed.
        const int result = InChild([&] {
            struct stat before[3] {};
            for (int fd = 0; fd < 3; ++fd) {
                fstat(fd, &before[fd]);
                if (c.closed[fd])
                    close(fd);
            }
            int bits = OpenStandardStreams() == 0 ? 0 : 16;
            for (int fd = 0; fd < 3; ++fd) {
                struct stat now {};
                const bool same = fstat(fd, &now) == 0 && now.st_dev == before[fd].st_dev &&
                                  now.st_ino == before[fd].st_ino;
                if (c.closed[fd] ? !IsDevNull(fd) || !ServesItsUse(fd) : !same)
                    bits |= 1 << fd;
            }
            const int file = open("/proc/self/status", O_RDONLY);
            if (file >= 0 && file < 3)
                bits |= 8;
            return bits;
        });
        EXPECT_EQ(result, 0);
    }
}

TEST(QuitSignals, RequestAQuitKeepWhatWasIgnoredAndIgnoreSigpipe)
{
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        EXPECT_EQ(InChild([&] {
                      InstallQuitSignals();
                      for (int time = 0; time < 2; ++time) {
                          quitSignal = 0;
                          raise(signal);
                          if (quitSignal != 1)
                              return 1;
                      }
                      return 0;
                  }),
                  0)
            << "the signal sets the flag and the process lives on, the second time as the first";
        EXPECT_EQ(InChild([&] {
                      std::signal(signal, SIG_IGN);
                      InstallQuitSignals();
                      raise(signal);
                      return quitSignal;
                  }),
                  0)
            << "started ignored, it stays ignored";
    }
    EXPECT_EQ(InChild([] {
                  InstallQuitSignals();
                  int ends[2];
                  if (pipe(ends) != 0)
                      return 2;
                  close(ends[0]);
                  return write(ends[1], "x", 1) == -1 && errno == EPIPE ? 0 : 1;
              }),
              0)
        << "a write to a pipe without a reader fails, and does not kill";
}

struct LoadModelTest : ::testing::Test {
    std::string folder;
    void SetUp() override
    {
        char name[] = "/tmp/wizview-load.XXXXXX";
        folder = mkdtemp(name);
    }
    void TearDown() override
    {
        const std::string command = "rm -rf '" + folder + "'";
        (void)system(command.c_str());
    }
    std::string Write(const char* name, const char* text)
    {
        const std::string path = folder + "/" + name;
        FILE* f = fopen(path.c_str(), "w");
        fputs(text, f);
        fclose(f);
        return path;
    }
};

const char* const tinyModel = "Geode { DrawableList 0 }\n";

// Exit code of a child that loads `path`: 0 for a model, 1 for none, 2 for a quit, 3 when
// SDL's queue could not be made; stillRunning when the load never returns.
int LoadInChild(const std::string& path, void (*beforeLoad)())
{
    return InChild([&] {
        if (SDL_Init(SDL_INIT_EVENTS) != 0)
            return 3;
        beforeLoad();
        int quit = 0;
        osg::ref_ptr<osg::Node> node = LoadModel(path.c_str(), nullptr, quit);
        return quit ? 2 : node ? 0 : 1;
    });
}

void Nothing() {}
void QueueQuit()
{
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}
void SignalQuit()
{
    quitSignal = 1;
}

TEST_F(LoadModelTest, ReturnsTheModelOrNothingOrGivesUpOnAQuit)
{
    const std::string model = Write("tiny.osg", tinyModel);
    const std::string fifo = folder + "/never.osg";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    EXPECT_EQ(LoadInChild(model, Nothing), 0) << "a model that loads";
    EXPECT_EQ(LoadInChild(folder + "/missing.osg", Nothing), 1) << "a missing model";
    // Blocked in opening a FIFO that no one writes, the loader never returns.
    EXPECT_EQ(LoadInChild(fifo, QueueQuit), 2) << "SDL_QUIT while the FIFO is never written";
    EXPECT_EQ(LoadInChild(fifo, SignalQuit), 2) << "a quit signal while the FIFO is never written";
}

// The reading thread's stack for each stack limit: the ordinary size when the limit cannot
// be read, at least the ordinary size, and never more than the bound, with no limit too.
TEST(ReaderStack, OrdinaryWhenTheLimitIsUnknownAndNeverBeyondTheBound)
{
    const std::size_t MiB = 1u << 20;
    struct Case {
        bool known;
        rlim_t limit;
        std::size_t stack;
        const char* what;
    } const cases[] = {
        {false, 0, 9 * MiB, "getrlimit failed"},
        {false, RLIM_INFINITY, 9 * MiB, "getrlimit failed, whatever it left"},
        {true, 8 * MiB, 9 * MiB, "the ordinary limit"},
        {true, 1 * MiB, 9 * MiB, "a small limit"},
        {true, 12 * MiB, 13 * MiB, "a larger limit"},
        {true, 15 * MiB, 16 * MiB, "a limit at the bound"},
        {true, 15 * MiB + 1, 16 * MiB, "a limit just past it"},
        {true, rlim_t(4096) * MiB, 16 * MiB, "a limit beyond a 32-bit size_t"},
        {true, RLIM_INFINITY, 16 * MiB, "no limit"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReaderStackSizeFor(c.known, c.limit), c.stack) << c.what;
}

}  // namespace
