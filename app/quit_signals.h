// The signals that ask wizview to quit, and the one it ignores.
#pragma once

#include "shell/quit_flag.h"

// SIGINT, SIGTERM and SIGHUP set quitSignal (unless the process was started with them
// ignored, as under nohup); SIGPIPE is ignored, so a closed pipe loses lines, not the run.
void InstallQuitSignals();
