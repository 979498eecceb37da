// The benchmark's scene generator, in its small size: the files it writes load, with the
// objects, triangles, materials and images each scene is made of.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Material>
#include <osg/MatrixTransform>
#include <osg/Texture2D>
#include <osgDB/ReadFile>

namespace {

// Walks a loaded scene and tallies it in two ways: the integers count visits, while the sets keep
// distinct objects by address, or colours and file names by value. Two equal materials stored as
// separate objects therefore count twice in materials and once in colours.
struct Census : osg::NodeVisitor {
    Census() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}
    int transforms = 0, drawables = 0, triangles = 0, untextured = 0;
    std::set<const osg::Material*> materials;
    std::set<osg::Vec4> colours;
    std::set<const osg::Texture*> textures;
    std::set<const osg::Image*> images;  // only told apart: the scene is gone when they are counted
    std::set<std::string> imageFiles;
    std::multiset<int> loadedImageSides;  // of the square images with pixels

    void apply(osg::MatrixTransform& transform) override
    {
        transforms += 1;
        // Without this the walk would stop at the transform and never reach the geometry below it.
        traverse(transform);
    }
    void apply(osg::Geometry& geometry) override
    {
        drawables += 1;
        // Only plain triangle lists count, three indices to a triangle: 36 indices add 12, while a
        // strip or quads add none.
        for (unsigned i = 0; i < geometry.getNumPrimitiveSets(); ++i)
            if (geometry.getPrimitiveSet(i)->getMode() == GL_TRIANGLES)
                triangles += geometry.getPrimitiveSet(i)->getNumIndices() / 3;
        const osg::StateSet* state = geometry.getStateSet();
        // A geometry with no state set leaves here, so it is not counted as untextured either.
        if (!state)
            return;
        if (auto* material = dynamic_cast<const osg::Material*>(state->getAttribute(osg::StateAttribute::MATERIAL))) {
            materials.insert(material);
            colours.insert(material->getDiffuse(osg::Material::FRONT));
        }
        auto* texture = dynamic_cast<const osg::Texture2D*>(state->getTextureAttribute(0, osg::StateAttribute::TEXTURE));
        if (!texture) {
            untextured += 1;
            return;
        }
        textures.insert(texture);
        if (const osg::Image* image = texture->getImage()) {
            imageFiles.insert(image->getFileName());
            // The insertion succeeds only the first time an image is met, so one shared by several
            // textures adds its side once. An image whose pixels were not loaded has null data and
            // adds none, which is how a missing file shows.
            if (images.insert(image).second && image->data() && image->s() == image->t())
                loadedImageSides.insert(image->s());
        }
    }
};

class BenchScenes : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // mkdtemp() writes the chosen name over the X's, so this must be a writable array.
        char folder[] = "/tmp/wizview-scenes.XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
        const std::string command = std::string("'") + MAKE_BENCH_SCENES + "' --small " + folder_;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    static void TearDownTestSuite()
    {
        std::system(("rm -rf '" + folder_ + "'").c_str());
    }
    // A scene that does not load is a non-fatal failure here, as gtest's ASSERT macros cannot be
    // used in a function that returns a value. The caller then gets a census of zeros.
    static Census Read(const char* name)
    {
        Census census;
        osg::ref_ptr<osg::Node> scene = osgDB::readNodeFile(folder_ + "/" + name);
        EXPECT_TRUE(scene.valid()) << name << " did not load";
        if (scene)
            scene->accept(census);
        return census;
    }
    static std::string folder_;
};

std::string BenchScenes::folder_;

TEST_F(BenchScenes, ObjectsAreSeparateBoxesWithCopiesOfFiveMaterials)
{
    const Census objects = Read("objects.osgb");
    EXPECT_EQ(objects.drawables, 64);
    EXPECT_EQ(objects.transforms, 64);
    EXPECT_EQ(objects.triangles, 64 * 12);
    // Materials are told apart by address and colours by value: 64 objects in 5 colours means each
    // box has its own copy of one of five.
    EXPECT_EQ(objects.materials.size(), 64u);
    EXPECT_EQ(objects.colours.size(), 5u);
    EXPECT_EQ(objects.untextured, 64);
}

TEST_F(BenchScenes, TexturedBoxesLoadEachImageOnceForEveryCopy)
{
    const Census textured = Read("textures.osgb");
    EXPECT_EQ(textured.drawables, 16);
    EXPECT_EQ(textured.triangles, 16 * 12);
    EXPECT_EQ(textured.untextured, 0);
    EXPECT_EQ(textured.textures.size(), 4u);  // two images, two copies of each
    // Four image objects from two file names: each copy of a texture holds an image object of its
    // own.
    EXPECT_EQ(textured.images.size(), 4u);
    EXPECT_EQ(textured.loadedImageSides, (std::multiset<int>{64, 64, 64, 64})) << "an image missing or of the wrong size";
    EXPECT_EQ(textured.imageFiles, (std::set<std::string>{"texture-0.png", "texture-1.png"}));
}

TEST_F(BenchScenes, MeshIsOneTorus)
{
    const Census mesh = Read("mesh.osgb");
    EXPECT_EQ(mesh.drawables, 1);
    // A grid of 100 by 50 cells, each split into two triangles, makes 10000.
    EXPECT_EQ(mesh.triangles, 100 * 50 * 2);
}

TEST(BenchScenesObjectsAlone, AGridOfTheSideAskedAndNothingElse)
{
    char folder[] = "/tmp/wizview-objects.XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string command = std::string("'") + MAKE_BENCH_SCENES + "' --objects 3 " + folder;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    Census objects;
    osg::ref_ptr<osg::Node> scene = osgDB::readNodeFile(std::string(folder) + "/objects.osgb");
    ASSERT_TRUE(scene.valid());
    scene->accept(objects);
    // A side of 3 gives 3 x 3 = 9 boxes, each with its own transform and material.
    EXPECT_EQ(objects.transforms, 9);
    EXPECT_EQ(objects.drawables, 9);
    EXPECT_EQ(objects.materials.size(), 9u);
    EXPECT_NE(access((std::string(folder) + "/mesh.osgb").c_str(), F_OK), 0) << "--objects wrote the other scenes too";
    std::system(("rm -rf '" + std::string(folder) + "'").c_str());
}

TEST(BenchScenesUsage, AnythingButAFolderIsRefused)
{
    // The shell splits each string into arguments. Among them are a missing folder, an unknown
    // option, two folders, a side that is absent, zero, negative, too large or followed by a
    // letter, and two options at once.
    for (const char* arguments : {"", "--small", "--tiny /tmp", "a b", "--objects /tmp", "--objects 0 /tmp",
                                  "--objects 3x /tmp", "--objects 1001 /tmp", "--objects -2 /tmp", "--small --objects 3 /tmp"}) {
        const int status = std::system((std::string("'") + MAKE_BENCH_SCENES + "' " + arguments + " 2>/dev/null").c_str());
        // system() returns a wait status, not the exit code, and WEXITSTATUS has a meaning only
        // after a normal exit.
        ASSERT_TRUE(WIFEXITED(status)) << arguments;
        EXPECT_EQ(WEXITSTATUS(status), 2) << arguments;
    }
}

}  // namespace
