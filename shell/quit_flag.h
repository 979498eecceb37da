// The request to quit that a signal leaves for the frame loop and the wait for the model.
#pragma once

#include <csignal>

// Set by SIGINT, SIGTERM or SIGHUP; the frame loop and the wait for the model read it.
extern volatile std::sig_atomic_t quitSignal;
