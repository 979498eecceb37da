// OpenSceneGraph's notices (its plugins' chatter, warnings and errors alike) go to standard
// error, so that standard output carries wizview's own lines only. OSG_NOTIFY_LEVEL still
// chooses which are printed.
#pragma once

// Installs the handler. Notices the libraries printed while they started, before main (at
// verbose levels), may still wait in standard output's buffer: they move to standard error.
void SendNoticesToStandardError();
