// The part of GLU for OpenGL ES that wizview uses. Where the platform ships its own
// libGLUES_CM the build links that instead of the stand-in beside this header.
#pragma once

extern "C" {
// Multiplies the current matrix by a perspective projection; all arguments single precision.
void gluPerspective(float fovy, float aspect, float zNear, float zFar);

// Uploads every mipmap level of an image to the bound texture, scaling a base whose sides
// are not powers of two to the nearest ones first. Returns 0 or a GLU error code.
int gluBuild2DMipmaps(unsigned int target, int internalFormat, int width, int height,
                      unsigned int format, unsigned int type, const void* data);
}

enum {
    GLU_ES_INVALID_ENUM = 100900,
    GLU_ES_INVALID_VALUE = 100901,
    GLU_ES_OUT_OF_MEMORY = 100902
};
