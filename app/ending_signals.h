// The signals that end the process by default: the timer stops before they do.
#pragma once

// Every signal whose default action ends the process (the fatal ones, SIGSEGV, SIGBUS,
// SIGFPE, SIGILL and SIGABRT, included) but the quit signals and SIGPIPE: its handler stops
// the handheld's timer, then ends the process as the signal would have, with its default
// action (so the same status, and a core where the system writes one). A signal the process
// was started with ignored stays ignored. Installed after InstallQuitSignals().
void InstallEndingSignals();
