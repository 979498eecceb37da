// The signals that ask wizview to quit, and the one it ignores.
#pragma once

#include <csignal>

// Set by SIGINT, SIGTERM or SIGHUP; the frame loop and the wait for the model read it.
extern volatile std::sig_atomic_t quitSignal;

// SIGINT, SIGTERM and SIGHUP set quitSignal (unless the process was started with them
// ignored, as under nohup); SIGPIPE is ignored, so a closed pipe loses lines, not the run.
void InstallQuitSignals();
