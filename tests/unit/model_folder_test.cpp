// The models of a folder that the next and previous model's keys flip through, and the one
// after or before a model.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "viewer/model_folder.h"

namespace {

using Names = std::vector<std::string>;

TEST(ModelFolder, TheFilesWithAModelReaderInByteOrder)
{
    char name[] = "/tmp/wizview-models.XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    const std::string folder = name;
    // Whatever they hold: a file is a model by its extension, as the reader is chosen.
    for (const char* file : {"b.osg", "A.OSG", "picture.png", "notes.notamodel", "no-extension", ".hidden.osg", "._b.osg"})
        std::ofstream(folder + "/" + file) << "a file\n";
    ASSERT_EQ(mkdir((folder + "/folder.osg").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo((folder + "/fifo.osg").c_str(), 0644), 0);
    ASSERT_EQ(symlink("b.osg", (folder + "/link.osg").c_str()), 0);
    ASSERT_EQ(symlink("nowhere.osg", (folder + "/dangling.osg").c_str()), 0);

    EXPECT_EQ(ModelsInFolder(folder), (Names{"A.OSG", "b.osg", "link.osg"}))
        << "images, unknown extensions, hidden files, folders, FIFOs and links to nothing are no models";
    EXPECT_EQ(ModelsInFolder(folder + "/"), (Names{"A.OSG", "b.osg", "link.osg"}));
    EXPECT_EQ(ModelsInFolder(folder + "/missing"), Names{});
    ASSERT_EQ(system(("rm -rf '" + folder + "'").c_str()), 0);
}

TEST(ModelFolder, TheNextAndThePreviousWrapRound)
{
    const Names three = {"a.osg", "b.osg", "c.osg"};
    const struct {
        Names names;
        const char* from;
        int step;
        const char* expected;
    } cases[] = {
        {three, "a.osg", 1, "b.osg"},
        {three, "c.osg", 1, "a.osg"},   // past the last: the first
        {three, "a.osg", -1, "c.osg"},  // before the first: the last
        {three, "c.osg", -1, "b.osg"},
        {three, "bb.osg", 1, "c.osg"},  // a name gone from the folder: from where it was
        {three, "bb.osg", -1, "b.osg"},
        {{"a.osg"}, "a.osg", 1, ""},    // one model: nothing
        {{"a.osg"}, "a.osg", -1, ""},
        {{}, "a.osg", 1, ""},
        {{"a.osg"}, "z.osg", 1, "a.osg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NeighbourModel(c.names, c.from, c.step), c.expected) << "from " << c.from << ", step " << c.step;
}

}  // namespace
