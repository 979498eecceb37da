#!/usr/bin/env bash
# OSG_RUN_FRAME_COUNT=N: the viewer draws N frames of the model and ends by itself with
# status 0; a value that is no number of frames is reported and the run goes on until quit.
. "$(dirname "$0")/lib.sh"

start_xvfb
probe_on
export PROBE_EVENTS=1
for frames in 1 7; do
    OSG_RUN_FRAME_COUNT=$frames start_viewer
    wait_viewer 60
    [ "$STATUS" -eq 0 ] || fail "OSG_RUN_FRAME_COUNT=$frames: status $STATUS"
    # One swap more than frames: the clear colour shown while the model loads.
    swaps=$(frames_drawn)
    [ "$swaps" -eq $((frames + 1)) ] || fail "OSG_RUN_FRAME_COUNT=$frames: $swaps swaps"
done

OSG_RUN_FRAME_COUNT=many start_viewer
wait_window
before=$(frames_drawn)
for _ in $(seq $((300 * PATIENCE))); do
    [ "$(frames_drawn)" -gt $((before + 10)) ] && break
    kill -0 "$VIEWER_PID" 2>/dev/null || fail "the viewer ended with a frame count it cannot use"
    sleep 0.1
done
grep -q "^OSG_RUN_FRAME_COUNT='many' is not a number of frames (1 or more); running until quit$" "$WORK/err" \
    || fail "no message about the unusable frame count"
press_escape
wait_viewer
[ "$STATUS" -eq 0 ] || fail "Escape gave status $STATUS"
echo "ok: 1 and 7 frames drawn and ended; an unusable count reported and ignored"
