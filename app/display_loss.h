// Losing the X server during a run.
#pragma once

enum { DISPLAY_LOST_STATUS = 2 };

// Where SDL drives an X display: when the connection to the server breaks, wizview says
// so on standard error, releases the hardware and ends with DISPLAY_LOST_STATUS (instead
// of Xlib's own exit with 1, which skips the hardware and means a window that could not
// be made). Does nothing where there is no X display.
void CatchDisplayLoss();
