// Saving a screenshot in the working directory: the names it takes and what it never
// touches, and a write that fails.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "controls/screenshots.h"

namespace {

// A picture whose PNG takes some kilobytes: noise does not compress.
osg::ref_ptr<osg::Image> NoisePicture()
{
    osg::ref_ptr<osg::Image> image = new osg::Image;
    image->allocateImage(64, 64, 1, GL_RGB, GL_UNSIGNED_BYTE);
    std::mt19937 random(7);
    for (unsigned i = 0; i < image->getTotalSizeInBytes(); ++i)
        image->data()[i] = static_cast<unsigned char>(random());
    return image;
}

std::string Contents(const std::string& name)
{
    std::ifstream file(name, std::ios::binary);
    std::ostringstream all;
    all << file.rdbuf();
    return all.str();
}

bool Exists(const std::string& name)
{
    struct stat st {};
    return lstat(name.c_str(), &st) == 0;
}

// Each test works in a fresh, empty working directory of its own.
class Screenshots : public ::testing::Test {
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/wizview-screenshots.XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
        ASSERT_NE(getcwd(previous_, sizeof previous_), nullptr);
        ASSERT_EQ(chdir(folder), 0);
    }
    void TearDown() override
    {
        ASSERT_EQ(chdir(previous_), 0);
        ASSERT_EQ(system(("rm -rf '" + folder_ + "'").c_str()), 0);
    }

    // SaveScreenshot's result, with what it printed on each stream.
    bool Save(std::string& out, std::string& err)
    {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const bool saved = SaveScreenshot(*NoisePicture());
        fflush(stdout);
        out = testing::internal::GetCapturedStdout();
        err = testing::internal::GetCapturedStderr();
        return saved;
    }

    std::string folder_;
    char previous_[4096] = {};
};

TEST_F(Screenshots, TakesTheFirstFreeNameAtEachPress)
{
    std::string out, err;
    for (int n = 1; n <= 3; ++n) {
        ASSERT_TRUE(Save(out, err));
        EXPECT_EQ(out, "screenshot wizview-" + std::to_string(n) + ".png\n");
        EXPECT_EQ(err, "");
    }
    const std::string png = Contents("wizview-1.png");
    EXPECT_EQ(png.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0) << "not a PNG";
    ASSERT_EQ(unlink("wizview-2.png"), 0);
    ASSERT_TRUE(Save(out, err));
    EXPECT_EQ(out, "screenshot wizview-2.png\n");
    ASSERT_TRUE(Save(out, err));
    EXPECT_EQ(out, "screenshot wizview-4.png\n");
}

TEST_F(Screenshots, NeverFollowsALinkNorReplacesAnything)
{
    ASSERT_EQ(mkdir("elsewhere", 0755), 0);
    { std::ofstream("wizview-1.png") << "a file of the user's"; }
    ASSERT_EQ(symlink("elsewhere/target.png", "wizview-2.png"), 0);   // dangling
    ASSERT_EQ(symlink("wizview-1.png", "wizview-3.png"), 0);          // to a file
    ASSERT_EQ(mkdir("wizview-4.png", 0755), 0);
    ASSERT_EQ(mkfifo("wizview-5.png", 0644), 0);
    std::string out, err;
    ASSERT_TRUE(Save(out, err));
    EXPECT_EQ(out, "screenshot wizview-6.png\n");
    EXPECT_EQ(err, "");
    EXPECT_FALSE(Exists("elsewhere/target.png")) << "the dangling link was followed";
    EXPECT_EQ(Contents("wizview-1.png"), "a file of the user's");
    char target[64] = {};
    EXPECT_EQ(readlink("wizview-2.png", target, sizeof target - 1), 20);
}

// A write that fails part way leaves no file and says so in one line, and no "screenshot".
// Two ways: a limit on file sizes (EFBIG), and a full disk, a tiny tmpfs mounted over the
// working directory in a private mount namespace (where the machine allows one).
TEST_F(Screenshots, AFailedWriteLeavesNothingAndSaysWhy)
{
    struct rlimit previous {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    struct rlimit small = previous;
    small.rlim_cur = 1000;
    signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string out, err;
    const bool saved = Save(out, err);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &previous), 0);
    signal(SIGXFSZ, SIG_DFL);
    EXPECT_FALSE(saved);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "Can't save screenshot wizview-1.png: File too large\n");
    EXPECT_FALSE(Exists("wizview-1.png"));
}

TEST_F(Screenshots, AFullDiskLeavesNothingAndSaysWhy)
{
    fflush(stdout);
    fflush(stderr);
    const pid_t child = fork();
    if (child == 0) {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            _exit(77);
        mkdir("full", 0755);
        if (mount("none", "full", "tmpfs", 0, "size=4k") != 0 || chdir("full") != 0)
            _exit(77);
        const int err = open("../err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int out = open("../out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(err, 2);
        dup2(out, 1);
        const bool saved = SaveScreenshot(*NoisePicture());
        fflush(stdout);
        struct stat st {};
        _exit((saved ? 1 : 0) | (lstat("wizview-1.png", &st) == 0 ? 2 : 0));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "this machine allows no private mount namespace with a tmpfs";
    EXPECT_EQ(WEXITSTATUS(status) & 1, 0) << "reported as saved";
    EXPECT_EQ(WEXITSTATUS(status) & 2, 0) << "the partial file was left";
    EXPECT_EQ(Contents("out"), "");
    EXPECT_EQ(Contents("err"), "Can't save screenshot wizview-1.png: No space left on device\n");
}

}  // namespace
