// OSG_RUN_FRAME_COUNT: a run of a fixed number of frames, as osgviewer's, for measurements;
// OSG_RUN_MAX_FRAME_RATE: at most so many turns of the loop a second.
#pragma once

// The number of frames a value of OSG_RUN_FRAME_COUNT asks for: 0 for none (no limit), -1
// for a value that is not a whole number from 1 to INT_MAX.
int ParseFrameLimit(const char* text);

// The frame limit of this run, from the environment; 0 for none. An unusable value is
// reported on standard error and ignored.
int FrameLimit();

// The cap a value of OSG_RUN_MAX_FRAME_RATE asks for, in frames a second: 0 for none, -1 for a
// value that is not a number more than 0 (nor infinite).
double ParseMaxFrameRate(const char* text);

// The cap of this run, from the environment; 0 for none. An unusable value is reported on
// standard error and ignored.
double MaxFrameRate();
