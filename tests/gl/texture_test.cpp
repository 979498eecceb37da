// The bitmap texture loader in a real OpenGL ES 1.1 context. Texels are read back by
// drawing textured quads and reading pixels, since ES 1.1 cannot read a texture directly.
#include <GLES/gl.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/glu_es.h"
#include "tests/gl/gl_context.h"
#include "texture/bitmap_textures.h"

// The texture calls the loader and the mipmap builder make, wrapped by the linker for this
// executable: recorded in order while `recordingGL` is set, and passed on to the GL.
struct TextureCall {
    std::string what;  // "bind N", "image LEVEL WxH", "min FILTER", "mag FILTER"
    std::vector<unsigned char> texels;  // an image's texels, 3 bytes each, rows unpadded
};
static std::vector<TextureCall> textureCalls;
static bool recordingGL = false;

extern "C" {
void __real_glBindTexture(GLenum target, GLuint texture);
void __real_glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                         GLint border, GLenum format, GLenum type, const void* pixels);
void __real_glTexParameterx(GLenum target, GLenum name, GLfixed value);

void __wrap_glBindTexture(GLenum target, GLuint texture)
{
    if (recordingGL)
        textureCalls.push_back({"bind " + std::to_string(texture), {}});
    __real_glBindTexture(target, texture);
}

void __wrap_glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                         GLint border, GLenum format, GLenum type, const void* pixels)
{
    if (recordingGL) {
        TextureCall call{"image " + std::to_string(level) + " " + std::to_string(width) + "x" + std::to_string(height), {}};
        const auto* bytes = static_cast<const unsigned char*>(pixels);
        const size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;  // unpack alignment 4
        if (format == GL_RGB && bytes)
            for (GLsizei y = 0; y < height; ++y)
                call.texels.insert(call.texels.end(), bytes + y * rowBytes, bytes + y * rowBytes + width * 3);
        textureCalls.push_back(call);
    }
    __real_glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
}

void __wrap_glTexParameterx(GLenum target, GLenum name, GLfixed value)
{
    if (recordingGL && (name == GL_TEXTURE_MIN_FILTER || name == GL_TEXTURE_MAG_FILTER))
        textureCalls.push_back({std::string(name == GL_TEXTURE_MIN_FILTER ? "min " : "mag ") + std::to_string(value), {}});
    __real_glTexParameterx(target, name, value);
}
}

namespace {

struct Rgb {
    unsigned char r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

std::ostream& operator<<(std::ostream& out, const Rgb& c)
{
    char text[16];
    snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return out << text;
}

void Put16(std::string& s, unsigned v) { s += char(v & 255); s += char(v >> 8 & 255); }
void Put32(std::string& s, unsigned v) { Put16(s, v & 0xFFFF); Put16(s, v >> 16); }

// A BMP file of 8 (paletted), 24 or 32 bits per pixel. `image` is row-major, top row first.
std::string Bitmap(int bits, int w, int h, const std::vector<Rgb>& image)
{
    std::vector<Rgb> palette;
    std::string rows;
    for (int y = h - 1; y >= 0; --y) {  // bottom row first
        std::string row;
        for (int x = 0; x < w; ++x) {
            const Rgb c = image[y * w + x];
            if (bits == 8) {
                size_t i = 0;
                while (i < palette.size() && !(palette[i] == c)) ++i;
                if (i == palette.size()) palette.push_back(c);
                row += char(i);
            } else {
                row += char(c.b);
                row += char(c.g);
                row += char(c.r);
                if (bits == 32) row += char(0xFF);
            }
        }
        while (row.size() % 4) row += '\0';
        rows += row;
    }
    std::string colours;
    if (bits == 8) {
        palette.resize(256, Rgb{0, 0, 0});
        for (const Rgb& c : palette) { colours += char(c.b); colours += char(c.g); colours += char(c.r); colours += '\0'; }
    }
    const unsigned offset = 14 + 40 + colours.size();
    std::string file = "BM";
    Put32(file, offset + rows.size());
    Put32(file, 0);
    Put32(file, offset);
    Put32(file, 40);
    Put32(file, w);
    Put32(file, h);
    Put16(file, 1);
    Put16(file, bits);
    Put32(file, 0);  // BI_RGB
    Put32(file, rows.size());
    Put32(file, 2835);
    Put32(file, 2835);
    Put32(file, bits == 8 ? 256 : 0);
    Put32(file, 0);
    return file + colours + rows;
}

struct Loader : ::testing::Test {
    GLContextForTest* context = nullptr;
    std::string folder;

    void SetUp() override
    {
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        context = new GLContextForTest(SDL_GL_CONTEXT_PROFILE_ES, 1, 1);
        ASSERT_TRUE(context->ok()) << context->error();
        ASSERT_NE(std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION))).find("OpenGL ES-CM 1.1"),
                  std::string::npos);
        char name[] = "/tmp/wizview-bmp.XXXXXX";
        folder = mkdtemp(name);
    }
    void TearDown() override
    {
        delete context;
        std::string command = "rm -rf '" + folder + "'";
        (void)system(command.c_str());
    }

    std::string Save(const std::string& name, const std::string& bytes)
    {
        const std::string path = folder + "/" + name;
        FILE* f = fopen(path.c_str(), "wb");
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
        return path;
    }

    // Draws a texture over a width x height viewport and reads the pixel at (x, y), counted
    // from the top left.
    Rgb Draw(GLuint texture, int width, int height, int x, int y)
    {
        glViewport(0, 0, width, height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrthof(0, 1, 0, 1, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexEnvx(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        // Texture row 0 (the bitmap's top row) at the top of the viewport.
        const GLfloat corners[] = {0, 0, 1, 0, 0, 1, 1, 1};
        const GLfloat texcoords[] = {0, 1, 1, 1, 0, 0, 1, 0};
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, corners);
        glTexCoordPointer(2, GL_FLOAT, 0, texcoords);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        unsigned char pixel[4];
        glReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        return {pixel[0], pixel[1], pixel[2]};
    }

    // The texel at column c, row r of a w x h texture, drawn 9 x 9 pixels per texel so that
    // one pixel's centre is the texel's centre.
    Rgb Texel(GLuint texture, int w, int h, int c, int r)
    {
        return Draw(texture, 9 * w, 9 * h, 9 * c + 4, 9 * r + 4);
    }
};

GLint Parameter(GLuint texture, GLenum name)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

TEST_F(Loader, FilesThatAreNotBitmapsMakeNothing)
{
    std::string truncated = Bitmap(24, 4, 4, std::vector<Rgb>(16, Rgb{1, 2, 3}));
    truncated.resize(60);
    const std::string paths[] = {
        folder + "/missing.bmp",
        Save("garbage.bmp", "this is not a bitmap at all, just words"),
        Save("truncated.bmp", truncated),
        Save("empty.bmp", ""),
        folder,
        // SDL's loader refuses bitmaps without pixels, so they count as no bitmap.
        Save("zero-width.bmp", Bitmap(24, 0, 4, {})),
        Save("zero-height.bmp", Bitmap(24, 4, 0, {})),
    };
    GLuint before;
    glGenTextures(1, &before);
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        GLuint textures[3] = {0xDEAD, 0xBEEF, 0xF00D};
        EXPECT_EQ(LoadBitmapTextures(path.c_str(), textures, 3), 0);
        EXPECT_EQ(textures[0], 0xDEADu);
        EXPECT_EQ(textures[1], 0xBEEFu);
        EXPECT_EQ(textures[2], 0xF00Du);
    }
    GLuint after;
    glGenTextures(1, &after);
    EXPECT_EQ(after, before + 1) << "no texture name was generated in between";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Loader, BlueFirstBytesBecomeRedFirstTexelsInAllThree)
{
    // Every texel stored as the bytes 0x10, 0x20, 0x30: blue 0x10, green 0x20, red 0x30.
    const std::string path = Save("texel.bmp", Bitmap(24, 4, 4, std::vector<Rgb>(16, Rgb{0x30, 0x20, 0x10})));
    const std::string bytes = Bitmap(24, 4, 4, std::vector<Rgb>(16, Rgb{0x30, 0x20, 0x10}));
    ASSERT_EQ(bytes.substr(54, 3), std::string("\x10\x20\x30"));
    GLuint textures[3] = {};
    ASSERT_EQ(LoadBitmapTextures(path.c_str(), textures, 3), 1);
    for (int entry = 0; entry < 3; ++entry)
        EXPECT_EQ(Texel(textures[entry], 4, 4, 1, 2), (Rgb{0x30, 0x20, 0x10})) << "entry " << entry;
}

TEST_F(Loader, FiltersAndTheBindingLeftBehind)
{
    const std::string path = Save("grey.bmp", Bitmap(24, 2, 2, std::vector<Rgb>(4, Rgb{9, 9, 9})));
    GLuint textures[4] = {};
    ASSERT_EQ(LoadBitmapTextures(path.c_str(), textures, 4), 1);
    EXPECT_NE(textures[3], 0u) << "all four names generated";
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), textures[2]);

    const GLint expected[3][2] = {{GL_NEAREST, GL_NEAREST}, {GL_LINEAR, GL_LINEAR}, {GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR}};
    for (int entry = 0; entry < 3; ++entry) {
        EXPECT_EQ(Parameter(textures[entry], GL_TEXTURE_MIN_FILTER), expected[entry][0]) << "entry " << entry;
        EXPECT_EQ(Parameter(textures[entry], GL_TEXTURE_MAG_FILTER), expected[entry][1]) << "entry " << entry;
        EXPECT_EQ(Parameter(textures[entry], GL_TEXTURE_WRAP_S), GL_REPEAT) << "wrap modes keep their defaults";
    }
}

TEST_F(Loader, MinifiedDrawsSampleTheMipmaps)
{
    // Red and blue in a checkerboard: every mipmap level below the base is purple.
    std::vector<Rgb> board;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            board.push_back((x + y) % 2 ? Rgb{255, 0, 0} : Rgb{0, 0, 255});
    const std::string path = Save("board.bmp", Bitmap(24, 8, 8, board));
    GLuint textures[3] = {};
    ASSERT_EQ(LoadBitmapTextures(path.c_str(), textures, 3), 1);

    for (int size : {1, 2, 4}) {
        SCOPED_TRACE(testing::Message() << "8x8 drawn at " << size << "x" << size);
        EXPECT_EQ(Draw(textures[2], size, size, 0, 0), (Rgb{128, 0, 128})) << "255 and 0 average to 127.5, rounded up";
    }
    // Entry 0 has no mipmaps: a minified draw gives base texels.
    const Rgb nearest = Draw(textures[0], 2, 2, 0, 0);
    EXPECT_TRUE(nearest == (Rgb{255, 0, 0}) || nearest == (Rgb{0, 0, 255})) << nearest;
}

struct DepthCase {
    int bits;
    int w, h;
};

TEST_F(Loader, PalettedTrueColourAndOddSizesGiveTheRightColours)
{
    const DepthCase cases[] = {{8, 4, 4}, {24, 4, 4}, {32, 4, 4}, {8, 7, 3}, {24, 7, 3}, {32, 7, 3}, {24, 1, 1}};
    for (const DepthCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, " << c.w << "x" << c.h);
        std::vector<Rgb> image;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                image.push_back(Rgb{static_cast<unsigned char>(30 * x + 10), static_cast<unsigned char>(70 * y + 5),
                                    static_cast<unsigned char>(200 - 20 * x)});
        const std::string path = Save("image.bmp", Bitmap(c.bits, c.w, c.h, image));
        GLuint textures[3] = {};
        ASSERT_EQ(LoadBitmapTextures(path.c_str(), textures, 3), 1);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                EXPECT_EQ(Texel(textures[0], c.w, c.h, x, y), image[y * c.w + x]) << "nearest " << x << "," << y;
                EXPECT_EQ(Texel(textures[1], c.w, c.h, x, y), image[y * c.w + x]) << "linear " << x << "," << y;
            }
        glDeleteTextures(3, textures);
    }
}

// The reference for one mipmap level: every texel the average of the source area it covers,
// in exact integers (a source texel and an output texel overlap by a whole number of
// 1/(from*to) units), rounded to nearest with halves up.
std::vector<unsigned char> ScaledLevel(const std::vector<unsigned char>& source, int fromW, int fromH, int toW, int toH)
{
    auto overlap = [](int out, int to, int in, int from) {
        const long lo = std::max<long>(static_cast<long>(out) * from, static_cast<long>(in) * to);
        const long hi = std::min<long>(static_cast<long>(out + 1) * from, static_cast<long>(in + 1) * to);
        return hi > lo ? hi - lo : 0;
    };
    std::vector<unsigned char> level;
    for (int y = 0; y < toH; ++y)
        for (int x = 0; x < toW; ++x)
            for (int c = 0; c < 3; ++c) {
                long sum = 0;
                for (int sy = 0; sy < fromH; ++sy)
                    for (int sx = 0; sx < fromW; ++sx)
                        sum += source[(sy * fromW + sx) * 3 + c] * overlap(x, toW, sx, fromW) * overlap(y, toH, sy, fromH);
                const long area = static_cast<long>(fromW) * fromH;  // what one output texel covers
                level.push_back(static_cast<unsigned char>((2 * sum + area) / (2 * area)));
            }
    return level;
}

struct LevelCase {
    int w, h;
    std::vector<std::pair<int, int>> sizes;  // every level's, from the base down to 1x1
};

// Every level of the mipmapped entry, exact, of images whose red grows along the rows,
// green down the columns and blue with both; and the order of each entry's calls.
TEST_F(Loader, EveryMipmapLevelIsTheExactAverageAtItsSize)
{
    const LevelCase cases[] = {
        {4, 2, {{4, 2}, {2, 1}, {1, 1}}},
        {3, 5, {{4, 4}, {2, 2}, {1, 1}}},   // 3 rounds up to 4, 5 down to 4
        {6, 7, {{8, 8}, {4, 4}, {2, 2}, {1, 1}}},  // 6 and 7 up to 8
        {7, 3, {{8, 4}, {4, 2}, {2, 1}, {1, 1}}},
        {1, 6, {{1, 8}, {1, 4}, {1, 2}, {1, 1}}},
        {1, 1, {{1, 1}}},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        std::vector<Rgb> image;
        std::vector<unsigned char> texels;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const Rgb t{static_cast<unsigned char>(37 * x + 11), static_cast<unsigned char>(29 * y + 3),
                            static_cast<unsigned char>((53 * x + 31 * y) % 251)};
                image.push_back(t);
                texels.insert(texels.end(), {t.r, t.g, t.b});
            }
        const std::string path = Save("levels.bmp", Bitmap(24, c.w, c.h, image));
        GLuint textures[3] = {};
        textureCalls.clear();
        recordingGL = true;
        const int result = LoadBitmapTextures(path.c_str(), textures, 3);
        recordingGL = false;
        ASSERT_EQ(result, 1);

        const std::string base = "image 0 " + std::to_string(c.w) + "x" + std::to_string(c.h);
        const std::string nearest = std::to_string(GL_NEAREST), linear = std::to_string(GL_LINEAR);
        std::vector<std::string> expected = {
            "bind " + std::to_string(textures[0]), base, "min " + nearest, "mag " + nearest,
            "bind " + std::to_string(textures[1]), "min " + linear, "mag " + linear, base,
            "bind " + std::to_string(textures[2]), "min " + std::to_string(GL_LINEAR_MIPMAP_NEAREST), "mag " + linear,
        };
        for (size_t level = 0; level < c.sizes.size(); ++level)
            expected.push_back("image " + std::to_string(level) + " " + std::to_string(c.sizes[level].first) + "x" +
                               std::to_string(c.sizes[level].second));
        std::vector<std::string> calls;
        for (const TextureCall& call : textureCalls)
            calls.push_back(call.what);
        ASSERT_EQ(calls, expected);

        EXPECT_EQ(textureCalls[1].texels, texels) << "entry 0's image";
        EXPECT_EQ(textureCalls[7].texels, texels) << "entry 1's image";
        std::vector<unsigned char> level = texels;
        int w = c.w, h = c.h;
        for (size_t i = 0; i < c.sizes.size(); ++i) {
            const auto [levelW, levelH] = c.sizes[i];
            level = ScaledLevel(level, w, h, levelW, levelH);
            w = levelW;
            h = levelH;
            EXPECT_EQ(textureCalls[11 + i].texels, level) << "level " << i;
        }
        glDeleteTextures(3, textures);
    }
}

// Bitmaps whose pixels take more than 2 GB once decoded, from a few bytes of file: a 24-bit
// header of 26755 x 26755 with 12 bytes of pixels, and an 8-bit RLE bitmap of that size
// that ends at once. Each is loaded when SDL can decode it (then the result is 1, whatever
// the GL makes of the size) and refused when it cannot; either way nothing overflows.
TEST_F(Loader, BitmapsOfMoreThanTwoGigabytesAreHandledOrRefused)
{
#ifdef WIZVIEW_EMULATED
    GTEST_SKIP() << "decoding and scaling 2 GB of pixels takes hours under the emulator";
#endif
    for (const char* name : {"huge_rgb24_short.bmp", "huge_rle8.bmp"}) {
        SCOPED_TRACE(name);
        const std::string path = std::string(WIZVIEW_FUZZ_CORPUS) + "/" + name;
        SDL_Surface* decoded = SDL_LoadBMP(path.c_str());
        const int expected = decoded ? 1 : 0;
        SDL_FreeSurface(decoded);
        GLuint textures[3] = {};
        EXPECT_EQ(LoadBitmapTextures(path.c_str(), textures, 3), expected);
        while (glGetError() != GL_NO_ERROR) {
        }
        glDeleteTextures(3, textures);
    }
}

TEST_F(Loader, MipmapBuilderRefusesWhatItCannotTake)
{
    const unsigned char texels[16 * 4] = {};
    EXPECT_EQ(gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGB, 4, 4, GL_RGB, GL_FLOAT, texels), GLU_ES_INVALID_ENUM);
    EXPECT_EQ(gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGB, 4, 4, 0x80E0 /* BGR */, GL_UNSIGNED_BYTE, texels),
              GLU_ES_INVALID_ENUM);
    EXPECT_EQ(gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGB, 0, 4, GL_RGB, GL_UNSIGNED_BYTE, texels), GLU_ES_INVALID_VALUE);
    EXPECT_EQ(gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, texels), 0);
}

}  // namespace
