// The controls in a viewer that draws: keys reach them as SDL records through the adapter,
// as in the frame loop, and each frame is drawn in a real GL context.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/NodeVisitor>
#include <osg/Texture2D>
#include <osgGA/TrackballManipulator>
#include <osgViewer/Viewer>

#include "app/notices.h"
#include "controls/bindings.h"
#include "controls/controls.h"
#include "controls/overlay_camera.h"
#include "controls/page_picture.h"
#include "controls/stats_page.h"
#include "events/event_records.h"
#include "tests/gl/gl_context.h"
#include "tests/gl/viewer_context.h"
#include "tests/support/models.h"
#include "viewer/translate_event.h"

namespace {

// The context's window is 64x64: the viewer is embedded at that size.
const int side = 64;

// Two drawables: two triangles of six vertices, and a strip of four vertices (two more).
osg::ref_ptr<osg::Node> Model()
{
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    const struct {
        GLenum mode;
        std::vector<osg::Vec3> corners;
    } parts[] = {
        {GL_TRIANGLES, {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}},
        {GL_TRIANGLE_STRIP, {{2, 0, 0}, {3, 0, 0}, {2, 0, 1}, {3, 0, 1}}},
    };
    for (const auto& part : parts)
        geode->addDrawable(Drawing(part.corners, {part.mode}));
    return geode;
}

SDL_Event KeyboardRecord(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym)
{
    SDL_Event record{};
    record.type = type;
    record.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    record.key.keysym.scancode = scancode;
    record.key.keysym.sym = sym;
    return record;
}

class ViewerControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(context_.ok()) << context_.error();
        SendNoticesToStandardError();  // as wizview does: standard output is its own
        window_ = viewer_.setUpViewerAsEmbeddedInWindow(0, 0, side, side);
        viewer_.setSceneData(Model());
        osg::ref_ptr<osgGA::TrackballManipulator> trackball = new osgGA::TrackballManipulator;
        viewer_.setCameraManipulator(trackball.get());
        AddControls(viewer_, trackball.get(), side, side);
        viewer_.realize();
    }

    // A key's press and release, handed over as the frame loop hands them.
    void Tap(const SDL_Event& down, const SDL_Event& up)
    {
        TranslateEvent(down, *window_->getEventQueue());
        TranslateEvent(up, *window_->getEventQueue());
    }

    void Frame()
    {
        viewer_.frame();
        SDL_GL_SwapWindow(context_.window());
    }

    GLContextForTest context_{viewerProfile, viewerMajor, viewerMinor};
    osgViewer::Viewer viewer_;
    osg::ref_ptr<osgViewer::GraphicsWindowEmbedded> window_;
};

bool Exists(const std::string& name)
{
    struct stat st {};
    return stat(name.c_str(), &st) == 0;
}

// The window's pixels, RGBA, rows from the bottom.
std::vector<unsigned char> WindowPixels()
{
    std::vector<unsigned char> pixels(side * side * 4);
    glReadPixels(0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

struct ScreenshotKey {
    const char* what;
    SDL_Event down, up;
};

TEST_F(ViewerControls, ReturnAndKeypadEnterTakeAScreenshot)
{
    char folder[] = "/tmp/wizview-screenshot-keys.XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(folder), 0);

    const ScreenshotKey keys[] = {
        {"Return", KeyboardRecord(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN),
         KeyboardRecord(SDL_KEYUP, SDL_SCANCODE_RETURN, SDLK_RETURN)},
        {"keypad Enter", KeyboardRecord(SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER),
         KeyboardRecord(SDL_KEYUP, SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER)},
        {"the Return button", MakeKeyRecord(SDL_KEYDOWN, SDL_SCANCODE_RETURN),
         MakeKeyRecord(SDL_KEYUP, SDL_SCANCODE_RETURN)},
    };
    Frame();
    int taken = 0;
    for (const ScreenshotKey& key : keys) {
        SCOPED_TRACE(key.what);
        const std::string name = "wizview-" + std::to_string(taken + 1) + ".png";
        testing::internal::CaptureStdout();
        Tap(key.down, key.up);
        // The picture is taken as a frame is drawn: the next, or one soon after.
        for (int frame = 0; frame < 10 && !Exists(name); ++frame)
            Frame();
        fflush(stdout);
        const std::string out = testing::internal::GetCapturedStdout();
        if (Exists(name))
            taken += 1;
        else
            ADD_FAILURE() << "no screenshot " << name;
        EXPECT_EQ(out, Exists(name) ? "screenshot " + name + "\n" : "");
    }

    ASSERT_EQ(chdir(previous), 0);
    ASSERT_EQ(system(("rm -rf '" + std::string(folder) + "'").c_str()), 0);
}

// The page after the frame rate line counts what the scene camera drew.
TEST_F(ViewerControls, TheStatisticsPageCountsTheScene)
{
    Frame();
    for (int tap = 0; tap < 2; ++tap)
        Tap(KeyboardRecord(SDL_KEYDOWN, SDL_SCANCODE_F, SDLK_f), KeyboardRecord(SDL_KEYUP, SDL_SCANCODE_F, SDLK_f));
    Frame();
    ASSERT_EQ(viewer_.getNumSlaves(), 1u) << "no page after two taps of F";
    osg::Camera* page = viewer_.getSlave(0)._camera.get();

    // The page is written a few times a second: frames until it shows a frame rate, then
    // the scene's figures of the same frames must be there too. For at most a generous
    // while of the viewer's own clock.
    std::vector<std::string> lines;
    const auto written = [&] {
        lines = StatsPageLines(page);
        for (const std::string& line : lines)
            if (line.rfind("Frame rate", 0) == 0)
                return line.find('-') == std::string::npos;
        return false;
    };
    const double start = viewer_.elapsedTime();
    while (!written() && viewer_.elapsedTime() - start < 60)
        Frame();
    ASSERT_TRUE(written()) << "the page never showed a frame rate";

    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    for (const char* expected : {"Drawables   2\n", "Vertices    10\n", "Primitives  4\n"})
        EXPECT_TRUE(all.find(expected) != std::string::npos) << "no line " << expected << "on the page:\n" << all;
}

// A page's picture goes to the GL once, when first shown, and stays there: its texture object
// is the same from frame to frame, for the help (drawn once) and for the statistics page
// (drawn again as its figures change).
TEST_F(ViewerControls, APagesTextureIsMadeOnce)
{
    const auto textureOf = [](osg::Camera* page) -> osg::Texture2D* {
        struct Find : osg::NodeVisitor {
            Find() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}
            void apply(osg::Node& node) override
            {
                if (node.getStateSet() && !texture)
                    texture = dynamic_cast<osg::Texture2D*>(
                        node.getStateSet()->getTextureAttribute(0, osg::StateAttribute::TEXTURE));
                traverse(node);
            }
            osg::Texture2D* texture = nullptr;
        } find;
        page->accept(find);
        return find.texture;
    };
    const struct {
        const char* what;
        SDL_Scancode scancode;
        SDL_Keycode sym;
        int taps;
    } pages[] = {{"help", SDL_SCANCODE_TAB, SDLK_TAB, 1}, {"statistics page", SDL_SCANCODE_F, SDLK_f, 2}};
    for (const auto& page : pages) {
        SCOPED_TRACE(page.what);
        const unsigned int before = viewer_.getNumSlaves();
        for (int tap = 0; tap < page.taps; ++tap)
            Tap(KeyboardRecord(SDL_KEYDOWN, page.scancode, page.sym), KeyboardRecord(SDL_KEYUP, page.scancode, page.sym));
        Frame();
        ASSERT_EQ(viewer_.getNumSlaves(), before + 1);
        osg::Texture2D* texture = textureOf(viewer_.getSlave(before)._camera.get());
        ASSERT_NE(texture, nullptr) << "no textured picture on the page";
        const unsigned int contextID = window_->getState()->getContextID();
        ASSERT_NE(texture->getTextureObject(contextID), nullptr) << "not on the GL after a frame";
        const GLuint name = texture->getTextureObject(contextID)->id();
        // Long enough of the viewer's clock for the statistics page to be written again.
        const double start = viewer_.elapsedTime();
        int frames = 0;
        while (frames < 5 || viewer_.elapsedTime() - start < 0.6) {
            Frame();
            ++frames;
            ASSERT_NE(texture->getTextureObject(contextID), nullptr);
            ASSERT_EQ(texture->getTextureObject(contextID)->id(), name) << "made again at frame " << frames;
        }
    }
}

// The scene's toggles (textures, lighting, back faces, polygon mode) are the scene's: the help
// looks the same with each of them changed. Over no scene, which would show through it.
TEST_F(ViewerControls, TheHelpLooksTheSameWhateverTheScenesTogglesAre)
{
    viewer_.setSceneData(new osg::Group);
    // The action's key as a button's record gives it.
    const auto key = [&](Action action) {
        int scancode = 0;
        while (scancode < SDL_NUM_SCANCODES && ViewerKey(MakeKeyRecord(SDL_KEYDOWN, scancode).key.keysym) != FirstKey(action))
            ++scancode;
        ASSERT_LT(scancode, SDL_NUM_SCANCODES) << "no record gives " << KeyName(FirstKey(action));
        Tap(MakeKeyRecord(SDL_KEYDOWN, scancode), MakeKeyRecord(SDL_KEYUP, scancode));
    };
    const auto picture = [&] {
        Frame();
        Frame();
        return WindowPixels();
    };
    key(ACTION_HELP);
    const std::vector<unsigned char> help = picture();
    for (const Action toggle : {ACTION_TEXTURES, ACTION_LIGHTING, ACTION_BACK_FACES, ACTION_POLYGONS}) {
        SCOPED_TRACE(ActionName(toggle));
        key(toggle);
        const std::vector<unsigned char> toggled = picture();
        size_t differ = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                for (int c = 0; c < 3; ++c)
                    differ += help[(y * side + x) * 4 + c] != toggled[(y * side + x) * 4 + c] ? 1 : 0;
        EXPECT_EQ(differ, 0u) << "of the help's pixels' channels";
        key(toggle);
        if (toggle == ACTION_POLYGONS)
            for (int more = 0; more < 2; ++more)
                key(toggle);  // round the polygon modes to fill
    }
}

// The frame rate line's panel is dark and see-through: over a white picture, the pixels it
// changes are the white through black at 0.7, or the text over that, never the panel's own
// black.
TEST_F(ViewerControls, TheFrameRateLinesPanelShowsThePictureThroughIt)
{
    viewer_.setSceneData(new osg::Group);
    viewer_.getCamera()->setClearColor(osg::Vec4(1, 1, 1, 1));
    Frame();
    const std::vector<unsigned char> bare = WindowPixels();
    Tap(KeyboardRecord(SDL_KEYDOWN, SDL_SCANCODE_F, SDLK_f), KeyboardRecord(SDL_KEYUP, SDL_SCANCODE_F, SDLK_f));
    Frame();
    Frame();
    const std::vector<unsigned char> shown = WindowPixels();
    const int throughPanel = 77;  // 255 * (1 - 0.7)
    int changed = 0, seenThrough = 0, darkest = 255;
    for (size_t pixel = 0; pixel < shown.size(); pixel += 4) {
        if (std::equal(&shown[pixel], &shown[pixel] + 3, &bare[pixel]))
            continue;
        changed += 1;
        // The brightest channel: the text's colour may lack blue.
        const int bright = std::max({shown[pixel], shown[pixel + 1], shown[pixel + 2]});
        darkest = std::min(darkest, bright);
        seenThrough += std::abs(bright - throughPanel) <= 3 ? 1 : 0;
    }
    EXPECT_GT(seenThrough, 100) << "of the " << changed << " pixels the line changed, few show the picture through the panel";
    EXPECT_GE(darkest, throughPanel - 3) << "a pixel darker than the picture through the panel";
}

// A page drawn again reaches the screen in every band of rows it changed, two lines far
// apart among them, while the lines between stay: the window shows what a picture of the new
// page made afresh shows.
TEST_F(ViewerControls, APageDrawnAgainShowsEveryLineThatChanged)
{
    const Page first = {0, 0, side, side, 12, {{2, 50, "12.5"}, {2, 36, "kept"}, {2, 22, "same"}, {2, 8, "3 ms"}}};
    Page next = first;
    next.lines[0].text = "98.0";
    next.lines[3].text = "47 ms";
    const auto shown = [&](osg::Geode* picture) {
        osg::ref_ptr<osg::Camera> overlay = MakeOverlayCamera(side, side);
        overlay->addChild(picture);
        viewer_.setSceneData(overlay);
        Frame();
        return WindowPixels();
    };
    const std::vector<unsigned char> fresh = shown(MakePagePicture(next, side, side));
    osg::ref_ptr<osg::Geode> picture = MakePagePicture(first, side, side);
    const std::vector<unsigned char> before = shown(picture);
    RedrawPagePicture(*picture, next);
    Frame();
    const std::vector<unsigned char> after = WindowPixels();
    // The window's rows that differ from the fresh picture's.
    const auto differing = [&](const std::vector<unsigned char>& pixels) {
        std::string rows;
        for (int y = 0; y < side; ++y)
            if (!std::equal(&pixels[y * side * 4], &pixels[(y + 1) * side * 4], &fresh[y * side * 4]))
                rows += " " + std::to_string(y);
        return rows;
    };
    ASSERT_NE(differing(before), "") << "the two pages look the same";
    EXPECT_EQ(differing(after), "") << "rows of the window that show the page as it was";
}

}  // namespace
