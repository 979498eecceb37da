// The kind of GL context the viewer draws in with the scene graph it is built against:
// OpenGL ES 1.1 for a scene graph built for it, desktop GL otherwise.
#pragma once

#include <SDL.h>
#include <osg/GL>

#ifdef OSG_GLES1_AVAILABLE
const int viewerProfile = SDL_GL_CONTEXT_PROFILE_ES, viewerMajor = 1, viewerMinor = 1;
#else
const int viewerProfile = SDL_GL_CONTEXT_PROFILE_COMPATIBILITY, viewerMajor = 2, viewerMinor = 1;
#endif
