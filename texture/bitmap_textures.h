// Loads a BMP file into three OpenGL ES textures that differ only in filtering.
#pragma once

#include <GLES/gl.h>

// With a current GL ES context: makes textures[0] (nearest), textures[1] (linear) and
// textures[2] (linear, mipmapped) from the bitmap, generating `count` names (at least 3),
// and leaves textures[2] bound. Returns 1, or 0 when the file cannot be loaded as a
// bitmap, in which case nothing is made and the array is untouched.
int LoadBitmapTextures(const char* fileName, GLuint* textures, int count);
