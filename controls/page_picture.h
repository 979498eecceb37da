// A page over the scene shown as one picture: its image drawn on the CPU when its text
// changes, on one quad in window pixels, a texel to a pixel, sampled nearest and blended as
// premultiplied alpha.
#pragma once

#include <osg/Geode>

#include "controls/page_image.h"

// The picture of PAGE in a window WIDTH x HEIGHT pixels: it covers the page's panel, and
// beyond it to the window's right edge for a line longer than the panel, inside the window.
osg::ref_ptr<osg::Geode> MakePagePicture(const Page& page, int width, int height);

// Draws PAGE again into PICTURE (from MakePagePicture): the rows of the lines that changed
// since it was last drawn (all of them if the panel or the text's look changed), which alone
// go to the GL in the next frame.
void RedrawPagePicture(osg::Geode& picture, const Page& page);

// The page PICTURE shows: the one it was made with, or the one it was last drawn again with.
const Page& ShownPage(const osg::Geode& picture);
