// Reading and optimizing the model while the window stays responsive to a quit request.
#pragma once

#include <osg/Node>
#include <osg/ref_ptr>
#include <osgDB/Options>

// Reads the named model with the options and runs the scene-graph library's optimizer on
// it (osgviewer's default optimizations, or those OSG_OPTIMIZER names; OFF for none), on a
// thread of its own, while this thread watches for a quit request: a quit signal, or in
// SDL's queue, which it empties meanwhile, SDL_QUIT, a window's close or Escape (keys go
// through HandleEvent, mouse records are dropped; the pad and the touchscreen are polled
// into the queue once the hardware is open). Returns the model, null when
// nothing was read, or sets `quit` and returns null when a quit request came first; the
// reading thread may then still be in the loader or the optimizer, and the caller must end
// the process without waiting for it.
osg::ref_ptr<osg::Node> LoadModel(const char* name, osgDB::Options* options, int& quit);
