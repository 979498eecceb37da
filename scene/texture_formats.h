// OpenGL ES 1 loads a texture only when its internal format is the format of its pixels
// (glTexImage2D raises GL_INVALID_OPERATION otherwise, and the texture stays empty) and
// knows neither sized internal formats (GL_RGB8), nor intensity, nor blue-first pixels.
// Readers give images of other kinds: the bsp reader's lightmaps are GL_RGB pixels for a
// GL_RGBA8 texture. This makes each image agree with its texture, its pixels converted as
// desktop GL converts them when it loads them.
#pragma once

#include <osg/Image>
#include <osg/Node>

// The pixels of IMAGE (bytes of luminance, alpha, luminance and alpha, RGB, RGBA, BGR or
// BGRA) as a texture of INTERNAL_FORMAT holds them on desktop GL, in that format's base
// format, which becomes the image's pixel and internal format; its mipmaps with it, its
// rows packed. Returns false, leaving the image as it was, for pixels or an internal
// format it does not know (compressed, of other types, intensity or not).
bool MatchImageFormat(osg::Image& image, GLint internalFormat);

// MatchImageFormat for every image of every texture under NODE whose internal format, the
// image's own or the texture's, differs from the image's pixel format; a texture of an
// internal format of its own is given the base format. Returns how many images changed.
unsigned int MatchTextureFormats(osg::Node& node);
