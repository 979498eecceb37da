// What the loader does with a model's images: textures naming one file share one image,
// read once, and nothing but the textures holds it once the model is loaded. A reader that
// throws is a model not loaded, with a line saying what it threw. A quit taken while the
// reader finishes is not lost.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <unistd.h>
#include <set>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>
#include <osg/Geode>
#include <osg/Group>
#include <osg/Image>
#include <osg/NodeVisitor>
#include <osg/Texture2D>
#include <osgDB/FileNameUtils>
#include <osgDB/ReaderWriter>
#include <osgDB/Registry>
#include <osgDB/WriteFile>

#include "tests/support/models.h"
#include "viewer/drain_events.h"
#include "viewer/load_model.h"

namespace {

// One grey value fills all the pixels, and PNG loses nothing, so a single byte of a loaded image
// tells which file it came from.
osg::ref_ptr<osg::Image> Picture(unsigned char grey)
{
    osg::ref_ptr<osg::Image> image = new osg::Image;
    image->allocateImage(4, 4, 1, GL_RGB, GL_UNSIGNED_BYTE);
    for (unsigned int i = 0; i < image->getTotalSizeInBytes(); ++i)
        image->data()[i] = grey;
    return image;
}

// A triangle textured with the named file; each texture filters differently, so that no
// two are the same state and the optimizer keeps them apart.
osg::ref_ptr<osg::Geode> TexturedTriangle(const std::string& file, osg::Texture::FilterMode filter)
{
    osg::ref_ptr<osg::Geometry> triangle = Triangle(osg::Vec3(0, 0, 0), osg::Vec3(1, 0, 0), osg::Vec3(0, 0, 1));
    osg::ref_ptr<osg::Vec2Array> coordinates = new osg::Vec2Array;
    for (const osg::Vec2& corner : {osg::Vec2(0, 0), osg::Vec2(1, 0), osg::Vec2(0, 1)})
        coordinates->push_back(corner);
    triangle->setTexCoordArray(0, coordinates.get());
    // This image has a name and no pixels. With the external-file hint the model stores the name
    // alone, so the loader has to fetch the picture itself.
    osg::ref_ptr<osg::Image> reference = new osg::Image;
    reference->setFileName(file);
    reference->setWriteHint(osg::Image::EXTERNAL_FILE);
    osg::ref_ptr<osg::Texture2D> texture = new osg::Texture2D(reference.get());
    texture->setFilter(osg::Texture::MIN_FILTER, filter);
    triangle->getOrCreateStateSet()->setTextureAttributeAndModes(0, texture.get());
    return GeodeOf(triangle.get());
}

// Gathers the textures of unit 0 across a scene. A texture met twice is counted once, because the
// set compares addresses.
struct TexturesFound : osg::NodeVisitor {
    TexturesFound() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}
    void Take(const osg::StateSet* state)
    {
        if (state)
            if (auto* texture = dynamic_cast<const osg::Texture2D*>(state->getTextureAttribute(0, osg::StateAttribute::TEXTURE)))
                textures.insert(texture);
    }
    // Groups and geodes come here, and without the traverse the walk would stop at the first of
    // them. The triangles' textures sit on the drawables, which have an overload of their own.
    void apply(osg::Node& node) override
    {
        Take(node.getStateSet());
        traverse(node);
    }
    void apply(osg::Drawable& drawable) override { Take(drawable.getStateSet()); }
    // Plain pointers, which hold no reference: they are good only while the loaded scene lives.
    std::set<const osg::Texture2D*> textures;
};

struct LoadedImages : ::testing::Test {
    std::string folder;
    void SetUp() override
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        char name[] = "/tmp/wizview-images.XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
    }
    void TearDown() override
    {
        const std::string command = "rm -rf '" + folder + "'";
        (void)system(command.c_str());
        SDL_Quit();
    }
};

TEST_F(LoadedImages, TexturesNamingOneFileShareItsImageAndNothingElseKeepsIt)
{
    // The pictures lie beside the model, and the textures name them without a folder, so the
    // loader has to look for them next to the model file.
    ASSERT_TRUE(osgDB::writeImageFile(*Picture(60), folder + "/grey.png"));
    ASSERT_TRUE(osgDB::writeImageFile(*Picture(200), folder + "/light.png"));
    osg::ref_ptr<osg::Group> scene = new osg::Group;
    scene->addChild(TexturedTriangle("grey.png", osg::Texture::LINEAR));
    scene->addChild(TexturedTriangle("grey.png", osg::Texture::NEAREST));
    scene->addChild(TexturedTriangle("light.png", osg::Texture::LINEAR_MIPMAP_LINEAR));
    const std::string model = folder + "/three.osg";
    ASSERT_TRUE(osgDB::writeNodeFile(*scene, model));
    // Frees the scene that was written, so that what is examined below comes from the files alone.
    scene = nullptr;

    int quit = 0;
    osg::ref_ptr<osg::Node> loaded = LoadModel(model.c_str(), nullptr, quit);
    ASSERT_TRUE(loaded.valid());
    TexturesFound found;
    loaded->accept(found);
    // If two textures had been merged into one, sharing an image would prove nothing, so all three
    // must still be there.
    ASSERT_EQ(found.textures.size(), 3u);
    // Plain pointers again: a ref_ptr here would add to the reference counts checked below.
    std::vector<const osg::Image*> grey, light;
    for (const osg::Texture2D* texture : found.textures) {
        const osg::Image* image = texture->getImage();
        ASSERT_NE(image, nullptr);
        // Matched as part of the name, since a loaded image may carry its folder as well.
        const std::string name = image->getFileName();
        (name.find("grey.png") != std::string::npos ? grey : light).push_back(image);
    }
    ASSERT_EQ(grey.size(), 2u);
    ASSERT_EQ(light.size(), 1u);
    EXPECT_EQ(grey[0], grey[1]) << "the two textures naming grey.png have images of their own";
    EXPECT_NE(grey[0], light[0]);
    // The pixels show that the shared image was really read from its file, and was not left as a
    // name without data.
    EXPECT_EQ(grey[0]->data()[0], 60);
    EXPECT_EQ(light[0]->data()[0], 200);
    // Held by its two textures alone: the loader's cache let go of it.
    EXPECT_EQ(grey[0]->referenceCount(), 2);
    EXPECT_EQ(light[0]->referenceCount(), 1);
}

// Reads files named *.throws by throwing what the file's first word says.
class ThrowingReader : public osgDB::ReaderWriter {
public:
    ThrowingReader() { supportsExtension("throws", "a reader that throws"); }
    const char* className() const override { return "ThrowingReader"; }
    ReadResult readNode(const std::string& file, const Options*) const override
    {
        // The registry may offer a file to any reader it holds. This answer passes the file on, so
        // the reader throws for its own extension only.
        if (!acceptsExtension(osgDB::getLowerCaseFileExtension(file)))
            return ReadResult::FILE_NOT_HANDLED;
        std::ifstream in(file);
        std::string word;
        in >> word;
        if (word == "runtime_error")
            throw std::runtime_error("the third chunk is cut off");
        if (word == "bad_alloc")
            throw std::bad_alloc();
        // An int is no std::exception and has no message, so the loader can name only its type.
        throw 42;
    }
};

TEST_F(LoadedImages, AReaderThatThrowsIsAModelNotLoadedAndSaysWhat)
{
    osg::ref_ptr<ThrowingReader> reader = new ThrowingReader;
    // The registry is shared by the whole process, so the reader is taken out again at the end and
    // does not meet later tests.
    osgDB::Registry::instance()->addReaderWriter(reader.get());
    const struct {
        const char* word;
        const char* said;
    } cases[] = {
        {"runtime_error", "the reader threw std::runtime_error (the third chunk is cut off)"},
        {"bad_alloc", "the reader threw std::bad_alloc"},
        {"int", "the reader threw int"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        const std::string model = folder + "/" + c.word + ".throws";
        // The temporary stream closes at the end of the statement, so the word is in the file
        // before the reader opens it.
        std::ofstream(model) << c.word << "\n";
        int quit = 0;
        testing::internal::CaptureStderr();
        osg::ref_ptr<osg::Node> loaded = LoadModel(model.c_str(), nullptr, quit);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(loaded.valid());
        // A load that fails must not pass for a quit, or the caller could not tell the two apart.
        EXPECT_EQ(quit, 0);
        EXPECT_EQ(said, "Can't read " + model + ": " + c.said + "\n");
    }
    osgDB::Registry::instance()->removeReaderWriter(reader.get());
}

// Reads files named *.afterquit once the quit queued ahead of the read has been taken: the
// wait for the reader takes it, and finishes its turn with the records queued behind it,
// while the reader ends.
class ReaderEndingAsTheQuitIsTaken : public osgDB::ReaderWriter {
public:
    ReaderEndingAsTheQuitIsTaken() { supportsExtension("afterquit", "a reader that ends as a quit is taken"); }
    const char* className() const override { return "ReaderEndingAsTheQuitIsTaken"; }
    ReadResult readNode(const std::string& file, const Options*) const override
    {
        if (!acceptsExtension(osgDB::getLowerCaseFileExtension(file)))
            return ReadResult::FILE_NOT_HANDLED;
        SDL_Event quit;
        // Peeks without removing, so the quit is left for the thread that waits on the reader. The
        // read must therefore run beside that wait: on the same thread this loop would not end.
        while (SDL_PeepEvents(&quit, 1, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0)
            usleep(100);
        // The load itself succeeds, so the quit count is the only sign of the quit.
        return new osg::Group;
    }
};

TEST_F(LoadedImages, AQuitTakenAsTheReaderEndsIsKept)
{
    osg::ref_ptr<ReaderEndingAsTheQuitIsTaken> reader = new ReaderEndingAsTheQuitIsTaken;
    osgDB::Registry::instance()->addReaderWriter(reader.get());
    const std::string model = folder + "/model.afterquit";
    std::ofstream(model) << "\n";
    SDL_Event record;
    std::memset(&record, 0, sizeof record);
    record.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&record), 1);
    record.type = SDL_USEREVENT;
    // Counts from 1 because the quit is already queued: together they make MAX_RECORDS_PER_DRAIN
    // records. The quit is first in the queue, with the others left to handle after it.
    for (int i = 1; i < MAX_RECORDS_PER_DRAIN; ++i)
        ASSERT_EQ(SDL_PushEvent(&record), 1);
    int quit = 0;
    osg::ref_ptr<osg::Node> loaded = LoadModel(model.c_str(), nullptr, quit);
    EXPECT_EQ(quit, 1) << "the quit was taken and dropped: the run would go on to the frames";
    // Empties the queue of the user events that the load may have left in it.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    osgDB::Registry::instance()->removeReaderWriter(reader.get());
}

}  // namespace
