// Which of SDL's video drivers wizview may start on.
#pragma once

// Unless a driver is asked for (SDL_VIDEODRIVER), SDL may try only the drivers that show
// a window: without a display, SDL would otherwise quietly fall back to its offscreen
// driver and render into nothing. Called before SDL's video starts.
void AllowOnlyVisibleVideoDrivers();
