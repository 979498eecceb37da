// Standard input, output and error for a process that may have been started with them
// closed (by a launcher or a daemon).
#pragma once

// Opens /dev/null onto each of descriptors 0, 1 and 2 that is closed, so that no file or
// device opened later becomes one of them. Returns 0, or -1 when /dev/null cannot be
// opened onto a closed one.
int OpenStandardStreams();
