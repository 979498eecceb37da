// The next and the previous model: the models of the folder of the model the run started
// with (viewer/model_folder.h), that one among them, flipped through by their keys. The one
// pressed for is read and prepared on the reading thread, as the first was, while the model
// shown goes on drawing; once it is ready it takes that one's place.
#pragma once

#include <osg/Node>
#include <osgViewer/Viewer>

// Before the frames: the name the first model was read under. Its folder is the one its
// name is in ("models/a.osg": models/; a bare name: the working directory).
void StartFlipping(const char* name);

// What the next model's key (step 1) and the previous one's (-1) do: the position moves to
// the model after or before it (none in a folder of one model), and that model is read
// unless a read is under way; a press during a read moves on from where the last press went.
void FlipModel(int step);

// Once a turn, after its input and before its frame: when the model pressed for last is read
// (replaying, in the turn the recording took it, waiting for it then), shows it in place of
// `model`, the camera at its home view, lets the model shown before go and prints
// "model FILE". A file that could not be read is said on standard error, and the model shown
// stays. A read of a model pressed past is let go, and the last one pressed for read next.
// Sets quit when a quit request came while a replay waited.
void TakeNextModel(osgViewer::Viewer& viewer, osg::ref_ptr<osg::Node>& model, int& quit);
