/*
 * Defines the quit flag, which stays 0 until a signal arrives.
 */
#include "shell/quit_flag.h"

volatile std::sig_atomic_t quitSignal = 0;
