// The messages of the Wayland client library that SDL's Wayland driver loads.
#pragma once

// While SDL's video starts, libwayland-client's own messages are dropped: without a Wayland
// session it prints "error: XDG_RUNTIME_DIR is invalid or not set in the environment." as
// SDL tries its Wayland driver, and SDL reports whatever fails in its own words. Once video
// is up, the library prints again on standard error as it would by itself.
void QuietWaylandMessages();
void RestoreWaylandMessages();
