#!/usr/bin/env bash
# WIZVIEW_REPLAY of a session recorded on the stand-in handheld (data/handheld-session:
# see handheld/replay_test.sh) on this build: it runs to its end by itself, prints the
# recorded trace lines and takes the recorded screenshot; with DESKTOP_WIZVIEW (the OpenGL
# ES 1 and handheld builds) that screenshot is the desktop build's, up to the few pixels the
# suite allows those builds. On the desktop, a resize recorded and replayed; a window another
# program resizes during a replay, set back to the recorded size, to the same screenshot;
# a replayed resize past the largest size the viewer draws at. Then replay files that cannot
# be replayed, and a recording that cannot be made.
. "$(dirname "$0")/lib.sh"
data="$(dirname "$0")/data"
session="$data/handheld-session.wizinput"
tolerance=200  # pixels of 76800 that may differ by more than 2 %, as for the desktop picture

start_xvfb
# replay_on WHAT VIEWER: the session replayed from an empty folder; its screenshot as
# $WORK/WHAT.png.
replay_on() {
    rm -rf "$WORK/cwd"
    WIZVIEW=$2 WIZVIEW_REPLAY=$session start_viewer
    wait_viewer 60
    [ "$STATUS" -eq 0 ] || fail "$1: status $STATUS at the end of the replay"
    grep -E '^(m[mdu]|screenshot) ' "$WORK/out" > "$WORK/$1.lines" || true
    diff "$data/handheld-session.lines" "$WORK/$1.lines" >&2 || fail "$1: other trace lines than the recording's"
    [ -f "$WORK/cwd/wizview-1.png" ] || fail "$1: no screenshot"
    cp "$WORK/cwd/wizview-1.png" "$WORK/$1.png"
    [ "$(model_pixels "$WORK/$1.png")" -gt 2000 ] || fail "$1: the screenshot shows no model"
}
replay_on this "$WIZVIEW"
echo "ok: the handheld's session replayed to its end: status 0, its $(wc -l < "$WORK/this.lines") trace lines, its screenshot"
if [ -n "${DESKTOP_WIZVIEW:-}" ]; then
    [ -x "$DESKTOP_WIZVIEW" ] || fail "no desktop viewer at $DESKTOP_WIZVIEW: build it first (scripts/build default)"
    replay_on desktop "$DESKTOP_WIZVIEW"
    differ=$(changed_pixels "$WORK/this.png" "$WORK/desktop.png")
    [ "$differ" -le "$tolerance" ] || fail "$differ pixels of the replayed screenshot differ from the desktop build's (at most $tolerance may)"
    echo "ok: $differ pixels of the replayed screenshot differ from the desktop build's replay"
fi

# A window resized while recording (on the desktop: the handheld's does not resize): the
# replay resizes its window too, so that a screenshot after the resize is the recorded one.
if [ -z "${EMULATED:-}" ]; then
    : "${PROBE:?PROBE must name the preloadable probe}"
    rm -rf "$WORK/cwd"
    export PROBE_EVENTS=1
    probe_on
    WIZVIEW_RECORD="$WORK/resized.wizinput" OSG_RUN_MAX_FRAME_RATE=25 start_viewer
    probe_off
    wait_window
    wait_for_model "$WORK/first.png"
    xdotool windowsize "$WINDOW" 400 300
    for _ in $(seq 100); do
        [ "$(xdotool getwindowgeometry --shell "$WINDOW" | grep -E '^(WIDTH|HEIGHT)=' | tr '\n' ' ')" = "WIDTH=400 HEIGHT=300 " ] && break
        sleep 0.1
    done
    wait_frames 3 "three frames at the new size"
    xdotool mousemove $((WIN_X + 100)) $((WIN_Y + 100)) key Return
    wait_line '^screenshot wizview-1.png$' "the screenshot at the new size"
    press_escape
    wait_viewer
    [ "$STATUS" -eq 0 ] || fail "resized: status $STATUS"
    [ "$(identify -format '%w %h' "$WORK/cwd/wizview-1.png")" = "400 300" ] || fail "resized: the recorded screenshot is not 400x300"
    mv "$WORK/cwd/wizview-1.png" "$WORK/resized.png"
    rm -rf "$WORK/cwd"
    unset PROBE_EVENTS
    WIZVIEW_REPLAY="$WORK/resized.wizinput" start_viewer
    wait_viewer
    [ "$STATUS" -eq 0 ] || fail "resized, replayed: status $STATUS"
    differ=$(compare -metric AE "$WORK/resized.png" "$WORK/cwd/wizview-1.png" null: 2>&1 | cut -d' ' -f1 || true)
    [ "$differ" = 0 ] || fail "resized, replayed: $differ pixels of the screenshot differ from the recording's"
    echo "ok: a window resized to 400x300 while recording: the replay's screenshot is the recorded one"

    # Resized while the model loads (read from a FIFO, written once the window has its new
    # size): the recording starts at that size, and so does its replay.
    rm -rf "$WORK/cwd"
    mkfifo "$WORK/model.osg"
    WIZVIEW_RECORD="$WORK/loading.wizinput" OSG_RUN_MAX_FRAME_RATE=25 start_viewer "$WORK/model.osg"
    wait_window
    xdotool windowsize "$WINDOW" 360 280
    for _ in $(seq 100); do
        [ "$(xdotool getwindowgeometry --shell "$WINDOW" | grep -E '^(WIDTH|HEIGHT)=' | tr '\n' ' ')" = "WIDTH=360 HEIGHT=280 " ] && break
        sleep 0.1
    done
    cat "$(dirname "$0")/../../data/spaceship.osg" > "$WORK/model.osg"
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    WIN_X=$X WIN_Y=$Y
    wait_for_model "$WORK/first.png"
    xdotool mousemove $((WIN_X + 100)) $((WIN_Y + 100)) key Return
    wait_line '^screenshot wizview-1.png$' "the screenshot of the model loaded at 360x280"
    press_escape
    wait_viewer
    [ "$STATUS" -eq 0 ] || fail "resized while loading: status $STATUS"
    mv "$WORK/cwd/wizview-1.png" "$WORK/loading.png"
    [ "$(identify -format "%w %h" "$WORK/loading.png")" = "360 280" ] || fail "resized while loading: the screenshot is $(identify -format "%wx%h" "$WORK/loading.png"), not 360x280"
    rm -rf "$WORK/cwd" "$WORK/model.osg"
    cp "$(dirname "$0")/../../data/spaceship.osg" "$WORK/model.osg"
    WIZVIEW_REPLAY="$WORK/loading.wizinput" start_viewer "$WORK/model.osg"
    wait_viewer
    [ "$STATUS" -eq 0 ] || fail "resized while loading, replayed: status $STATUS"
    differ=$(compare -metric AE "$WORK/loading.png" "$WORK/cwd/wizview-1.png" null: 2>&1 | cut -d' ' -f1 || true)
    [ "$differ" = 0 ] || fail "resized while loading, replayed: $differ pixels of the screenshot differ from the recording's"
    echo "ok: a window resized while the model loaded: the replay starts at that size, to the recorded screenshot"

    # Another program resizes the window during the replay (as a tiling window manager
    # would): the replay keeps the recorded size, and its screenshot is the recorded one.
    rm -rf "$WORK/cwd"
    WIZVIEW_REPLAY=$session OSG_RUN_MAX_FRAME_RATE=25 start_viewer
    wait_window
    wait_line '^mm x=160 y=120 ' "the replay's first frame"
    xdotool windowsize "$WINDOW" 320 200
    wait_viewer
    [ "$STATUS" -eq 0 ] || fail "resized during the replay: status $STATUS"
    ! grep -q '^The window' "$WORK/err" || fail "resized during the replay: standard error says '$(grep '^The window' "$WORK/err")'"
    differ=$(compare -metric AE "$WORK/this.png" "$WORK/cwd/wizview-1.png" null: 2>&1 | cut -d' ' -f1 || true)
    [ "$differ" = 0 ] || fail "resized during the replay: $differ pixels of the screenshot differ from the recording's"
    echo "ok: a window resized to 320x200 during the replay: the replay kept 320x240, to the recorded screenshot"

    # A replayed resize to 32767x32767: drawn at the largest size, said once, to the end.
    frame='F\001\001\000\350\003\000\000\000\000\000\000'  # drawn, one record, at 1000 us
    huge='\007\000\000\000\377\177\000\000\377\177\000\000\000\000\000\000\000\000\000\000'
    back='\007\000\000\000\100\001\000\000\360\000\000\000\000\000\000\000\000\000\000\000'  # 320x240
    printf "wizview input 1\n$frame$huge$frame$back" > "$WORK/huge.wizinput"
    WIZVIEW_REPLAY="$WORK/huge.wizinput" start_viewer
    wait_viewer
    [ "$STATUS" -eq 0 ] || fail "a replayed resize to 32767x32767: status $STATUS"
    grep -qx 'A resize to 32767x32767 is past the largest size wizview draws at ([0-9]*x[0-9]*): the window is made [0-9]*x[0-9]*' "$WORK/err" &&
        [ "$(wc -l < "$WORK/err")" -eq 1 ] || fail "a replayed resize to 32767x32767: standard error is '$(head -c 300 "$WORK/err")'"
    echo "ok: a replayed resize to 32767x32767: $(cat "$WORK/err")"
fi

# Files that cannot be replayed: one line on standard error, status 3, nothing opened.
header='wizview input 1\n'
frame='F\001\001\000\350\003\000\000\000\000\000\000'  # drawn, one record, at 1000 us
key='\001\000\000\000\140\000\000\000\140\000\000\100\000\000\000\000\000\000\000\000'  # keypad 8 down
printf 'GIF89a' > "$WORK/other-format"
printf 'wizview input 2\n' > "$WORK/version-2"
key512='\001\000\000\000\000\002\000\000\140\000\000\100\000\000\000\000\000\000\000\000'  # scancode 512
printf "$header$frame$key$frame" | head -c -5 > "$WORK/cut-off"
printf "$header$frame$key512" > "$WORK/scancode-512"
mkdir -p "$WORK/cwd"
while read -r name said; do
    WIZVIEW_REPLAY="$WORK/$name" start_viewer
    wait_viewer
    [ "$STATUS" -eq 3 ] || fail "$name: status $STATUS, not 3"
    [ "$(wc -l < "$WORK/err")" -eq 1 ] && grep -qF "Can't replay $WORK/$name: $said" "$WORK/err" ||
        fail "$name: standard error is '$(cat "$WORK/err")'"
    [ -s "$WORK/out" ] && fail "$name: standard output: $(head -n 3 "$WORK/out")"
    echo "ok: $name: status 3, '$(cat "$WORK/err")'"
done <<EOF
missing No such file or directory
other-format not a wizview input recording
version-2 it is of version "2" of the recording format; this wizview replays version 1
cut-off cut off inside frame 2 (the file ends at byte 55)
scancode-512 frame 1, record 1 (byte 28): a key's scancode is 512 (0 to 511)
EOF

# A recording that cannot be made: said once, and the run goes on to its end.
WIZVIEW_RECORD="$WORK/no/such/folder" OSG_RUN_FRAME_COUNT=5 start_viewer
wait_viewer
[ "$STATUS" -eq 0 ] || fail "unwritable recording: status $STATUS"
[ "$(cat "$WORK/err")" = "Can't record $WORK/no/such/folder: No such file or directory; the run goes on without recording" ] ||
    fail "unwritable recording: standard error is '$(cat "$WORK/err")'"
echo "ok: a recording into a missing folder: said once, the run went on to its fifth frame"
