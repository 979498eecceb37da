#!/usr/bin/env bash
# Runs that end without the frame loop's quit: the X server going away, a library calling
# exit, and standard output a pipe whose reader has gone. Each leaves the timer stopped,
# with the status the README gives.
. "$(dirname "$0")/lib.sh"
require_standin
: "${PROBE:?PROBE must name the preloadable probe}"

# 1. The X server dies mid-run. Desktop GL only: SDL makes an OpenGL ES 1 context through
#    EGL, and Mesa's EGL then spins in the buffer swap (xcb_send_request, 100 % CPU) when
#    the swap is what meets the lost connection first.
if [ "${GL_CONTEXT:?}" = "OpenGL ES-CM 1.1" ]; then
    echo "skipped: the X server killed: needs a desktop GL context; in OpenGL ES 1.1 Mesa's EGL can spin in the buffer swap"
else
    create_image
    start_xvfb
    start_handheld_viewer --
    wait_window
    wait_for_model "$WORK/ship.png"
    kill -KILL "$XVFB_PID"
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=
    wait_viewer
    [ "$STATUS" -eq 2 ] || fail "losing the X server gave status $STATUS, expected 2"
    grep -qx "Lost the connection to the display" "$WORK/err" || fail "no message for the lost display"
    expect_registers "after the X server died" 0 0 $((0x23)) 0
    echo "ok: the X server killed: status 2, its message, the timer stopped"
fi

# 2. A library ends the process with exit(): the probe does, at the fifth buffer swap.
start_xvfb
create_image
export PROBE_EXIT_AFTER=5
probe_on
start_handheld_viewer --
probe_off
unset PROBE_EXIT_AFTER
wait_viewer
[ "$STATUS" -eq 7 ] || fail "exit(7) from a library gave status $STATUS"
expect_registers "after a library's exit" 0 0 $((0x23)) 0
echo "ok: exit(7) from a library: status 7, the timer stopped"

# 3. Standard output is a pipe to `head -1`, which leaves after the first line: the lines
#    after it are lost, the run goes on until the Escape button. The first line is a mouse
#    line, or on a slow start (emulated, on a busy machine) the frame rate's report.
create_image
mkfifo "$WORK/pipe"
head -n 1 < "$WORK/pipe" > "$WORK/first-line" &
HEAD_PID=$!
HELPER_PIDS+=("$HEAD_PID")
mkdir -p "$WORK/cwd"
export PROBE_EVENTS=1
probe_on
(cd "$WORK/cwd" && exec "$STANDIN" "$IMAGE" -- "$WIZVIEW" >"$WORK/pipe" 2>"$WORK/err") &
VIEWER_PID=$!
probe_off
wait_window
wait_for_model "$WORK/ship.png"
# A drag of many small moves, each an "mm" line; it returns once the viewer has taken its
# button release (the probe logs it).
drags=0
drag() {
    local moves=()
    for i in $(seq "$1"); do moves+=(mousemove $((WIN_X + 100 + i % 2 * 7)) $((WIN_Y + 100 + i % 3))); done
    xdotool mousemove $((WIN_X + 100)) $((WIN_Y + 100)) mousedown 1 "${moves[@]}" mouseup 1
    drags=$((drags + 1))
    wait_probe_lines '^probe: event mouse-up$' "$drags" "the end of drag $drags"
}
for _ in $(seq 30); do
    kill -0 "$HEAD_PID" 2>/dev/null || break
    drag 200
done
kill -0 "$HEAD_PID" 2>/dev/null && fail "head never got its line"
drag 400
# The trackball may still spin from the drag: the Space button's home view stops it.
hold_buttons $((1 << 22))
settle "$WORK/home.png"
hold_buttons 0
kill -0 "$VIEWER_PID" 2>/dev/null || fail "the viewer ended when its standard output's reader left"
hold_buttons $((1 << 9))
wait_viewer
[ "$STATUS" -eq 0 ] || fail "after its reader left, status $STATUS"
grep -qE '^(m[dmu] |[0-9]+ frames in )' "$WORK/first-line" || fail "head's line is '$(cat "$WORK/first-line")'"
expect_registers "after a closed pipe" 0 0 $((0x23)) 0
echo "ok: a closed pipe: lines lost, the run ended by the Escape button with status 0"
