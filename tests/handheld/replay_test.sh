#!/usr/bin/env bash
# A session on the stand-in handheld recorded with WIZVIEW_RECORD (the pad's orbit and zoom,
# a drag on the touchscreen, a toggle, the turntable for a while, a screenshot, Escape) and
# replayed with WIZVIEW_REPLAY in fresh runs: the same screenshot pixel for pixel, the same
# trace lines, and a recording of the replay that is the same file; live input during a
# replay changes nothing, except a quit. KEEP_RECORDING=FILE.wizinput keeps the session's
# file, and its trace lines as FILE.lines (e2e.replay replays one kept so, in tests/e2e/data/).
. "$(dirname "$0")/lib.sh"
require_standin
: "${PROBE:?PROBE must name the preloadable probe}"

use_touchkit
create_image
start_xvfb
new_fifo
# A few frames a second: the file stays short to replay under the emulator, and the times
# the frames are drawn at are what the pictures follow.
export OSG_RUN_MAX_FRAME_RATE=25 PROBE_EVENTS=1 WIZVIEW_RECORD="$WORK/session.wizinput"
probe_on
start_handheld_viewer --bind "$FIFO:input/event0" --
probe_off
unset WIZVIEW_RECORD
wait_window
wait_for_model "$WORK/first.png"

# press BIT FRAMES: the button held for FRAMES frames, then let go for two.
press() {
    hold_buttons $((1 << $1))
    wait_frames "$2" "$2 frames with button $1 held"
    hold_buttons 0
    wait_frames 2 "two frames after button $1"
}
press 18 6   # keypad 8: orbit up
press 11 6   # keypad plus: zoom in
touch_at 100 100; wait_line '^md x=100 y=100$' "the touch at 100, 100"
touch_at 130 110; wait_line '^mm x=130 y=110 ' "the move to 130, 110"
touch_at 150 130; wait_line '^mm x=150 y=130 ' "the move to 150, 130"
hold_still
release_at 150 130; wait_line '^mu x=150 y=130$' "the release at 150, 130"
press 20 1   # L: lighting off
press 21 1   # M: the turntable on
wait_frames 25 "the turntable for a while"
press 8 1    # Return: a screenshot, taken as the button is let go
wait_line '^screenshot wizview-1.png$' "the screenshot"
wait_frames 2 "two frames after the screenshot"
escape_button_quits "the recording"
grep "Can't record" "$WORK/err" && fail "the recording was not written"
mv "$WORK/cwd/wizview-1.png" "$WORK/recorded.png"
grep -E '^(m[mdu]|screenshot) ' "$WORK/out" > "$WORK/recorded.lines"
frames=$(grep -c '^probe: frame$' "$WORK/err")
if [ -n "${KEEP_RECORDING:-}" ]; then
    cp "$WORK/session.wizinput" "$KEEP_RECORDING"
    cp "$WORK/recorded.lines" "${KEEP_RECORDING%.*}.lines"
fi
size=$(stat -c %s "$WORK/session.wizinput")
echo "ok: recorded $frames frames into $size bytes"
head -c 16 "$WORK/session.wizinput" | cmp -s - <(printf 'wizview input 1\n') || fail "the file does not begin with its header"

# replay WHAT [STANDIN OPTIONS...]: the session replayed in a fresh run, from an empty
# folder, with the probe; sets STATUS once it has ended.
start_replay() {
    rm -rf "$WORK/cwd"
    export WIZVIEW_REPLAY="$WORK/session.wizinput"
    probe_on
    start_handheld_viewer "$@" --
    probe_off
    unset WIZVIEW_REPLAY
}
expect_the_recorded_session() {
    local what=$1
    [ "$STATUS" -eq 0 ] || fail "$what: status $STATUS at the end of the replay"
    [ -f "$WORK/cwd/wizview-1.png" ] || fail "$what: no screenshot"
    grep -E '^(m[mdu]|screenshot) ' "$WORK/out" > "$WORK/replayed.lines" || true
    diff "$WORK/recorded.lines" "$WORK/replayed.lines" >&2 || fail "$what: other trace lines than the recording's"
    local differ
    differ=$(compare -metric AE "$WORK/recorded.png" "$WORK/cwd/wizview-1.png" null: 2>&1 | cut -d' ' -f1 || true)
    [ "$differ" = 0 ] || fail "$what: $differ pixels of the screenshot differ from the recording's"
    [ "$(model_pixels "$WORK/recorded.png")" -gt 2000 ] || fail "the screenshot shows no model"
    expect_registers "$what: after the replay" 0 0 $((0x23)) 0
}

# 1. Replayed as fast as it goes, recording the replay: the same pictures, the same lines,
#    and the same file (every record in its frame, every frame at its time).
export WIZVIEW_RECORD="$WORK/again.wizinput"
unset OSG_RUN_MAX_FRAME_RATE
start_replay
unset WIZVIEW_RECORD
wait_viewer
expect_the_recorded_session "replay"
replayed=$(grep -c '^probe: frame$' "$WORK/err")
[ "$replayed" -eq "$frames" ] || fail "the replay drew $replayed frames, the recording $frames"
cmp "$WORK/session.wizinput" "$WORK/again.wizinput" || fail "the replay's recording is not the session's file"
echo "ok: replayed: $replayed frames, the same screenshot pixel for pixel, the same $(wc -l < "$WORK/recorded.lines") lines, the same file"

# 2. Live input during a replay (the pad, the touchscreen) is ignored: at the recording's
#    pace, buttons and a drag while it runs change nothing.
export OSG_RUN_MAX_FRAME_RATE=25
new_fifo
start_replay --bind "$FIFO:input/event0"
wait_window
wait_frames 3 "three frames of the replay"
hold_buttons $(( (1 << 16) | (1 << 22) ))  # keypad 4 and Space, held
touch_at 20 20
touch_at 60 40
wait_frames 3 "three frames with live input"
release_at 60 40
hold_buttons 0
wait_viewer
expect_the_recorded_session "replay with live input"
grep -q 'x=20 y=20\|x=60 y=40' "$WORK/out" && fail "the live touch reached the viewer"
echo "ok: live buttons and touches during the replay changed nothing"

# 3. A live quit (the Escape button, SIGTERM) ends the replay early, as it ends a run.
start_replay
wait_window
wait_frames 3 "three frames of the replay"
escape_button_quits "Escape during the replay"
grep -q '^screenshot ' "$WORK/out" && fail "the replay went on to its screenshot after Escape"
echo "ok: the Escape button ended the replay early, status 0"
start_replay
wait_window
wait_frames 3 "three frames of the replay"
kill -TERM "$VIEWER_PID"
wait_viewer
[ "$STATUS" -eq 0 ] || fail "SIGTERM during the replay: status $STATUS"
grep -q '^screenshot ' "$WORK/out" && fail "the replay went on to its screenshot after SIGTERM"
expect_registers "SIGTERM during the replay" 0 0 $((0x23)) 0
echo "ok: SIGTERM ended the replay early, status 0, the timer stopped"

# 4. On demand (OSG_RUN_FRAME_SCHEME=ON_DEMAND), where turns without a frame come and go:
#    the replay draws the recorded frames only, to the same screenshot and the same file.
export OSG_RUN_FRAME_SCHEME=ON_DEMAND WIZVIEW_RECORD="$WORK/on-demand.wizinput"
rm -rf "$WORK/cwd"
probe_on
start_handheld_viewer --
probe_off
unset WIZVIEW_RECORD
wait_window
wait_for_model "$WORK/first.png"
# tap BIT SCANCODE N: the button pressed and let go, its key's Nth press and release taken
# (at rest no frame may come to be counted).
tap() {
    hold_buttons $((1 << $1))
    wait_probe_lines "^probe: event key-down $2\$" "$3" "the press of button $1"
    hold_buttons 0
    wait_probe_lines "^probe: event key-up $2\$" "$3" "the release of button $1"
}
tap 21 16 1  # M: the turntable on
wait_frames 10 "ten frames of the turntable"
tap 21 16 2  # and off again
tap 8 40 1   # Return: a screenshot
wait_line '^screenshot wizview-1.png$' "the screenshot on demand"
escape_button_quits "the recording on demand"
frames=$(grep -c '^probe: frame$' "$WORK/err")
mv "$WORK/cwd/wizview-1.png" "$WORK/on-demand.png"
rm -rf "$WORK/cwd"
export WIZVIEW_REPLAY="$WORK/on-demand.wizinput" WIZVIEW_RECORD="$WORK/on-demand-again.wizinput"
probe_on
start_handheld_viewer --
probe_off
unset WIZVIEW_REPLAY WIZVIEW_RECORD OSG_RUN_FRAME_SCHEME
wait_viewer
[ "$STATUS" -eq 0 ] || fail "on demand: status $STATUS at the end of the replay"
replayed=$(grep -c '^probe: frame$' "$WORK/err")
[ "$replayed" -eq "$frames" ] || fail "on demand: the replay drew $replayed frames, the recording $frames"
differ=$(compare -metric AE "$WORK/on-demand.png" "$WORK/cwd/wizview-1.png" null: 2>&1 | cut -d' ' -f1 || true)
[ "$differ" = 0 ] || fail "on demand: $differ pixels of the screenshot differ from the recording's"
cmp "$WORK/on-demand.wizinput" "$WORK/on-demand-again.wizinput" || fail "on demand: the replay's recording is not the session's file"
echo "ok: on demand: $frames frames recorded and replayed, the same screenshot and file"
