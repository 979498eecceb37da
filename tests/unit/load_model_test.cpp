// What the loader does with a model's images: textures naming one file share one image,
// read once, and nothing but the textures holds it once the model is loaded.
#include <cstdlib>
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
#include <osgDB/WriteFile>

#include "tests/support/models.h"
#include "viewer/load_model.h"

namespace {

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
    osg::ref_ptr<osg::Image> reference = new osg::Image;
    reference->setFileName(file);
    reference->setWriteHint(osg::Image::EXTERNAL_FILE);
    osg::ref_ptr<osg::Texture2D> texture = new osg::Texture2D(reference.get());
    texture->setFilter(osg::Texture::MIN_FILTER, filter);
    triangle->getOrCreateStateSet()->setTextureAttributeAndModes(0, texture.get());
    return GeodeOf(triangle.get());
}

struct TexturesFound : osg::NodeVisitor {
    TexturesFound() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}
    void Take(const osg::StateSet* state)
    {
        if (state)
            if (auto* texture = dynamic_cast<const osg::Texture2D*>(state->getTextureAttribute(0, osg::StateAttribute::TEXTURE)))
                textures.insert(texture);
    }
    void apply(osg::Node& node) override
    {
        Take(node.getStateSet());
        traverse(node);
    }
    void apply(osg::Drawable& drawable) override { Take(drawable.getStateSet()); }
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
    ASSERT_TRUE(osgDB::writeImageFile(*Picture(60), folder + "/grey.png"));
    ASSERT_TRUE(osgDB::writeImageFile(*Picture(200), folder + "/light.png"));
    osg::ref_ptr<osg::Group> scene = new osg::Group;
    scene->addChild(TexturedTriangle("grey.png", osg::Texture::LINEAR));
    scene->addChild(TexturedTriangle("grey.png", osg::Texture::NEAREST));
    scene->addChild(TexturedTriangle("light.png", osg::Texture::LINEAR_MIPMAP_LINEAR));
    const std::string model = folder + "/three.osg";
    ASSERT_TRUE(osgDB::writeNodeFile(*scene, model));
    scene = nullptr;

    int quit = 0;
    osg::ref_ptr<osg::Node> loaded = LoadModel(model.c_str(), nullptr, quit);
    ASSERT_TRUE(loaded.valid());
    TexturesFound found;
    loaded->accept(found);
    ASSERT_EQ(found.textures.size(), 3u);
    std::vector<const osg::Image*> grey, light;
    for (const osg::Texture2D* texture : found.textures) {
        const osg::Image* image = texture->getImage();
        ASSERT_NE(image, nullptr);
        const std::string name = image->getFileName();
        (name.find("grey.png") != std::string::npos ? grey : light).push_back(image);
    }
    ASSERT_EQ(grey.size(), 2u);
    ASSERT_EQ(light.size(), 1u);
    EXPECT_EQ(grey[0], grey[1]) << "the two textures naming grey.png have images of their own";
    EXPECT_NE(grey[0], light[0]);
    EXPECT_EQ(grey[0]->data()[0], 60);
    EXPECT_EQ(light[0]->data()[0], 200);
    // Held by its two textures alone: the loader's cache let go of it.
    EXPECT_EQ(grey[0]->referenceCount(), 2);
    EXPECT_EQ(light[0]->referenceCount(), 1);
}

}  // namespace
