// The touchscreen, read through tslib and turned into left-button mouse records.
#pragma once

#include <SDL.h>
#include <tslib.h>

extern struct tsdev* tsDevice;  // null when no device was opened
extern int tsFd;                // >= 0 while open; -2 before any attempt, -1 after a failed one
extern int touchPressed;        // bit 0: the touch state last reported
extern int lastTouchX, lastTouchY;  // position of the last record this reader pushed

// A poll reads at most this many samples; a touchscreen sending faster leaves the rest
// for the next poll, so the frame loop goes on whatever comes.
const int touchSamplesPerPoll = 64;

int WIZ_TouchOpen();   // returns the new tsFd
void WIZ_PollTouch();  // only while tsFd >= 0
void WIZ_TouchClose(); // closes an open touchscreen
SDL_Event* WIZ_FillTouchMotion(SDL_Event* motion, const struct ts_sample* sample);
