// A page of text over a dark half-transparent panel, drawn on the CPU into one image with the
// scene graph's default font: the help and the statistics page show as one textured quad,
// where a quad per glyph made a frame many times dearer on a software renderer.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <osg/Image>
#include <osg/Vec4>

// A line of text: its start on the baseline, in window pixels (y up from the bottom).
struct PageLine {
    float x, baseline;
    std::string text;
};

// What a page shows, in window pixels: the panel covers the pixels from (left, bottom) up to,
// not including, (right, top); text CHARACTER_SIZE pixels high (the font's glyphs are 12),
// light yellow over a panel of black at 0.7.
// Made as {left, bottom, right, top, characterSize, lines} (the colours as above unless given
// after them); made empty, its numbers are 0 and it has no lines.
struct Page {
    Page() : left(0), bottom(0), right(0), top(0), characterSize(0), textColour(1, 1, 0.6f, 1), panelColour(0, 0, 0, 0.7f)
    {
    }
    Page(int left, int bottom, int right, int top, float characterSize,
         const std::vector<PageLine>& lines = std::vector<PageLine>(),
         const osg::Vec4& textColour = osg::Vec4(1, 1, 0.6f, 1), const osg::Vec4& panelColour = osg::Vec4(0, 0, 0, 0.7f))
        : left(left), bottom(bottom), right(right), top(top), characterSize(characterSize), lines(lines),
          textColour(textColour), panelColour(panelColour)
    {
    }

    int left, bottom, right, top;
    float characterSize;
    std::vector<PageLine> lines;
    osg::Vec4 textColour;
    osg::Vec4 panelColour;
};

// An image of WIDTH x HEIGHT texels or more, each side a power of two (as OpenGL ES 1 takes
// textures), RGBA, all transparent.
osg::ref_ptr<osg::Image> MakePageImage(int width, int height);

// Draws PAGE into IMAGE (RGBA, a byte a channel, as MakePageImage makes it), whose texel
// (0, 0) is the window's pixel (ORIGIN_X, ORIGIN_Y), its colours premultiplied by their alpha (for blending as GL_ONE, GL_ONE_MINUS_SRC_ALPHA): the
// panel, the glyphs over it as the scene graph's text draws them (sampled linearly where the
// character size is not the glyphs'), and transparent elsewhere. What lies outside the image
// is left out.
void DrawPage(const Page& page, osg::Image& image, int originX, int originY);

// Draws only the image's rows from ROW_BEGIN up to, not including, ROW_END as DrawPage draws
// them, and leaves the others as they are.
void DrawPageRows(const Page& page, osg::Image& image, int originX, int originY, int rowBegin, int rowEnd);

// The window's rows LINE's glyphs may touch at CHARACTER_SIZE, from the first up to, not
// including, the second; none (an empty range) for a line without glyphs.
std::pair<int, int> LineRows(const PageLine& line, float characterSize);
