#!/usr/bin/env bash
# The run loop's schemes, as osgviewer's: by default frames come continuously with nothing
# happening; OSG_RUN_FRAME_SCHEME=ON_DEMAND draws none at rest, draws while a move key is
# held and while the turntable turns, and its frame-rate line still counts what it drew;
# OSG_RUN_MAX_FRAME_RATE holds the frame rate under its value.
. "$(dirname "$0")/lib.sh"

start_xvfb
probe_on
export PROBE_EVENTS=1

# wait_idle_line: waits for a frame-rate line, after those already printed, that counts no
# frame drawn in its five seconds.
wait_idle_line() {
    local seen
    seen=$(grep -c 'frames in' "$WORK/out" || true)
    for _ in $(seq $((600 * PATIENCE))); do
        tail -n +1 "$WORK/out" | grep 'frames in' | tail -n +$((seen + 1)) | grep -q '^0 frames in' && return 0
        kill -0 "$VIEWER_PID" 2>/dev/null || fail "the viewer ended"
        sleep 0.1
    done
    fail "$1: no frame-rate line of 0 frames"
}
quit() {
    press_escape
    wait_viewer
    [ "$STATUS" -eq 0 ] || fail "$1: status $STATUS"
}

# Continuous: frames come with no input at all.
start_viewer
wait_window
wait_frames 30 "continuous, at rest"
quit continuous

OSG_RUN_FRAME_SCHEME=ON_DEMAND start_viewer
wait_window
xdotool mousemove $((WIN_X + 160)) $((WIN_Y + 120))
wait_idle_line "on demand, at rest"
# A held orbit key is one key event (the server repeats no keys), and frames follow it
# until its release.
xdotool keydown KP_4
wait_frames 30 "on demand, an orbit key held"
xdotool keyup KP_4
wait_idle_line "on demand, the orbit key released"
xdotool key m
wait_frames 30 "on demand, the turntable on"
xdotool key m
wait_idle_line "on demand, the turntable off"
quit "on demand"

OSG_RUN_MAX_FRAME_RATE=20 start_viewer
wait_window
wait_lines "$WORK/out" 'frames in' 1 "capped at 20: a frame-rate line"
line=$(grep 'frames in' "$WORK/out" | head -n 1) || fail "capped at 20: no frame-rate line"
read -r frames _ _ seconds _ <<<"$line"
awk -v f="$frames" -v s="$seconds" 'BEGIN { exit !(f > 0 && f / s <= 21) }' || fail "capped at 20: $line"
quit "capped at 20"
echo "ok: continuous at rest; on demand at rest, while held, with the turntable; capped: $line"
