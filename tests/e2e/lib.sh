# Shared pieces of the end-to-end tests: a private Xvfb, the viewer in the background,
# screenshots of its window and pixel counts. Sourced by the test scripts; WIZVIEW names
# the binary under test.
set -euo pipefail

: "${WIZVIEW:?WIZVIEW must name the wizview binary}"
CLEAR_COLOUR='rgb(51,51,102)'  # the viewer's clear colour (0.2, 0.2, 0.4) on a 24-bit screen
WORK=$(mktemp -d "${TMPDIR:-/tmp}/wizview-e2e.XXXXXX")
XVFB_PID=
VIEWER_PID=
HELPER_PIDS=()  # further background programs of a test, ended with it
# Under the emulator everything takes longer: every wait below stretches by this much.
PATIENCE=1
[ -n "${EMULATED:-}" ] && PATIENCE=5

cleanup() {
    local status=$?
    # WIZVIEW_KEEP_FAILED=FOLDER keeps a failed test's pictures and the viewer's output.
    if [ "$status" -ne 0 ] && [ -n "${WIZVIEW_KEEP_FAILED:-}" ]; then
        mkdir -p "$WIZVIEW_KEEP_FAILED" && cp -r "$WORK" "$WIZVIEW_KEEP_FAILED/" || true
    fi
    [ -n "$VIEWER_PID" ] && kill "$VIEWER_PID" 2>/dev/null || true
    for pid in "${HELPER_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    for f in out err; do
        [ -s "$WORK/$f" ] && { echo "--- viewer std$f:" >&2; tail -n 20 "$WORK/$f" >&2; }
    done
    exit 1
}

# listed WORD LIST...: status 0 when WORD is one of LIST. (Not "printf ... | grep -q": under
# pipefail the pipe fails whenever grep has found it and left before printf's last line.)
listed() {
    local word=$1 item
    shift
    for item; do [ "$item" = "$word" ] && return 0; done
    return 1
}

. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xvfb.sh"

start_xvfb() {
    start_private_xvfb || fail "Xvfb did not start"
    # The viewer must show up on this server: no quiet fall-back to an invisible driver.
    export SDL_VIDEODRIVER=x11
}

# start_viewer [ARG...]: runs the viewer from an empty folder of its own.
start_viewer() {
    mkdir -p "$WORK/cwd"
    (cd "$WORK/cwd" && exec "$WIZVIEW" "$@" >"$WORK/out" 2>"$WORK/err") &
    VIEWER_PID=$!
}

# wait_viewer [SECONDS]: waits for the viewer to end; sets STATUS.
wait_viewer() {
    local limit=$(( ${1:-30} * 10 * PATIENCE ))
    for _ in $(seq "$limit"); do
        kill -0 "$VIEWER_PID" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$VIEWER_PID" 2>/dev/null && fail "the viewer did not end"
    STATUS=0
    wait "$VIEWER_PID" || STATUS=$?
    VIEWER_PID=
}

# wait_window: waits for the viewer's window; sets WINDOW, WIN_X, WIN_Y (screen position).
wait_window() {
    WINDOW=
    for _ in $(seq $((300 * PATIENCE))); do
        WINDOW=$(xdotool search --onlyvisible --name '^Test OpenSceneGraph$' 2>/dev/null | head -n 1) || true
        [ -n "$WINDOW" ] && break
        kill -0 "$VIEWER_PID" 2>/dev/null || fail "the viewer ended before its window appeared"
        sleep 0.1
    done
    [ -n "$WINDOW" ] || fail "no window appeared"
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    WIN_X=$X
    WIN_Y=$Y
}

# probe_on / probe_off: the probe (PROBE) preloaded into the programs started after
# probe_on. Under the emulator it must reach the emulated program only, not qemu-arm
# itself nor the host's shell helpers, so it goes through qemu's QEMU_SET_ENV.
probe_on() {
    export ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0"  # the probe has no sanitizers
    if [ -n "${EMULATED:-}" ]; then
        export QEMU_SET_ENV="LD_PRELOAD=$PROBE"
    else
        export LD_PRELOAD="$PROBE"
    fi
}
probe_off() {
    unset LD_PRELOAD QEMU_SET_ENV
}

# press_escape: an Escape key press through XTEST, as a keyboard makes it. (A key sent to
# the window by id fails when the window is gone before the key's release is sent.)
press_escape() {
    xdotool mousemove $((WIN_X + 160)) $((WIN_Y + 120)) key Escape
}

# shot FILE: the viewer's 320x240 window as a PNG.
shot() {
    import -window root -crop "320x240+$WIN_X+$WIN_Y" +repage "$1"
}

# changed_pixels A B: how many pixels of two pictures differ.
changed_pixels() {
    compare -metric AE -fuzz 2% "$1" "$2" null: 2>&1 | cut -d' ' -f1 || true
}

# model_pixels FILE: how many pixels differ from the clear colour.
model_pixels() {
    [ -f "$WORK/clear.png" ] || convert -size 320x240 "xc:$CLEAR_COLOUR" "$WORK/clear.png"
    changed_pixels "$1" "$WORK/clear.png"
}

# wait_for_model FILE: waits until the window shows a model on the clear colour and saves
# it as FILE.
wait_for_model() {
    local model
    for _ in $(seq $((150 * PATIENCE))); do
        shot "$1"
        model=$(model_pixels "$1")
        [ "$model" -gt 2000 ] && [ "$model" -lt 60000 ] && return 0
        sleep 0.2
    done
    fail "the window never showed the model"
}

# wait_for_change BEFORE FILE: waits until the window differs from the picture BEFORE by
# more than 1000 pixels and saves it as FILE.
wait_for_change() {
    for _ in $(seq $((150 * PATIENCE))); do
        shot "$2"
        [ "$(changed_pixels "$1" "$2")" -gt 1000 ] && return 0
        sleep 0.2
    done
    fail "the picture never changed"
}

# window_shot FILE: the whole window (WINDOW) at its current size.
window_shot() {
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    import -window root -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$1"
}
# model_box FILE: the width, height and centre of what is not the clear colour.
model_box() {
    convert "$1" -bordercolor "$CLEAR_COLOUR" -border 1 -fuzz 2% -trim -format '%w %h %X %Y\n' info: |
        tr -d '+' | { read -r w h x y; echo "$w $h $((x - 1 + w / 2)) $((y - 1 + h / 2))"; }
}
# corner_colours FILE: the four corner pixels.
corner_colours() {
    local w h
    read -r w h < <(identify -format '%w %h\n' "$1")
    for at in "0,0" "$((w - 1)),0" "0,$((h - 1))" "$((w - 1)),$((h - 1))"; do
        convert "$1" -format "%[pixel:p{$at}] " info:
    done
}

# wait_filled FILE WIDTH HEIGHT WHAT: waits until the window is WIDTHxHEIGHT with the clear
# colour in all four corners and a model in the picture, and saves it as FILE; fails, naming
# WHAT, if it never is.
wait_filled() {
    local clear
    clear=$(convert xc:"$CLEAR_COLOUR" -format '%[pixel:p{0,0}]' info:)
    for _ in $(seq $((100 * PATIENCE))); do
        window_shot "$1"
        [ "$(identify -format '%w %h' "$1")" = "$2 $3" ] &&
            [ "$(corner_colours "$1")" = "$clear $clear $clear $clear " ] &&
            [ "$(model_box "$1" 2>/dev/null | cut -d' ' -f1)" -gt 10 ] && return 0
        sleep 0.2
    done
    fail "$4: the window is $(identify -format '%wx%h' "$1"), its corners $(corner_colours "$1"), not the clear colour $clear"
}

# start_settled_viewer FILE: the X server and the viewer, once its model shows and has
# come to rest, saved as FILE.
start_settled_viewer() {
    start_xvfb
    start_viewer
    wait_window
    wait_for_model "$1"
    settle "$1"
}

# frames_drawn: how many buffer swaps the probe has logged (PROBE_EVENTS), 0 without it.
frames_drawn() {
    grep -c '^probe: frame$' "$WORK/err" 2>/dev/null || true
}

# wait_lines FILE PATTERN COUNT WHAT: waits until FILE (the viewer's $WORK/out or $WORK/err)
# holds COUNT lines matching PATTERN; fails, naming WHAT, if they never come.
wait_lines() {
    local n
    for _ in $(seq $((300 * PATIENCE))); do
        n=$(grep -c -- "$2" "$1" 2>/dev/null || true)
        [ "${n:-0}" -ge "$3" ] && return 0
        [ -z "$VIEWER_PID" ] || kill -0 "$VIEWER_PID" 2>/dev/null || break
        sleep 0.1
    done
    n=$(grep -c -- "$2" "$1" 2>/dev/null || true)
    [ "${n:-0}" -ge "$3" ] || fail "the viewer never took $4"
}

# wait_line PATTERN WHAT: waits for a line of the viewer's standard output, such as the
# "mm x=120 y=110 " of a move.
wait_line() {
    wait_lines "$WORK/out" "$1" 1 "$2"
}

# wait_frames N WHAT: waits until the probe (PROBE_EVENTS) has logged N more frames. Input
# is read once a frame, before the frame is drawn: two frames after it was given, the
# viewer has taken it.
wait_frames() {
    wait_lines "$WORK/err" '^probe: frame$' $(( $(frames_drawn) + $1 )) "$2"
}

# hold_still: the pointer, or the finger, held where it is before its release, long enough
# for the trackball to take it as at rest: a release within 20 ms of the last move it took
# throws the model into a spin that never settles. Called once the last move's line has
# shown, so the hold counts from a move the viewer has taken; a slow viewer only
# lengthens it.
hold_still() {
    sleep 0.1
}

# settle FILE: waits until two pictures in a row agree and saves the last as FILE. With the
# probe logging frames, two more frames are drawn between the pictures, so that a slow
# viewer's window, unchanged because no frame came yet, does not pass for a still one.
settle() {
    shot "$WORK/settle.png"
    local seen
    seen=$(frames_drawn)
    for _ in $(seq $((50 * PATIENCE))); do
        sleep 0.2
        if [ "$seen" -gt 0 ]; then
            for _ in $(seq $((300 * PATIENCE))); do
                [ "$(frames_drawn)" -ge $((seen + 2)) ] && break
                sleep 0.1
            done
        fi
        shot "$1"
        seen=$(frames_drawn)
        [ "$(changed_pixels "$1" "$WORK/settle.png")" -eq 0 ] && return 0
        cp "$1" "$WORK/settle.png"
    done
    fail "the picture never settled"
}

# A touchscreen: a FIFO (bound at the default device /dev/input/event0 on the stand-in
# handheld, or named by TSLIB_TSDEVICE), decoded by tslib's touchkit module. new_fifo makes
# a fresh, empty one, held open for writing on descriptor 5 (tslib opens its end without
# waiting for a writer); touch_at X Y and release_at X Y write one packet each; use_touchkit
# has tslib read it with the touchkit module, at the default device.
new_fifo() {
    exec 5>&-
    FIFO="$WORK/touchscreen"
    rm -f "$FIFO"
    mkfifo "$FIFO"
    exec 5<>"$FIFO"
}
packet() {
    printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x\\x%02x' "$1" $(($2 >> 7 & 15)) $(($2 & 127)) $(($3 >> 7 & 15)) $(($3 & 127)))" >&5
}
touch_at() { packet $((0x81)) "$1" "$2"; }
release_at() { packet $((0x80)) "$1" "$2"; }
use_touchkit() {
    echo "module_raw touchkit" > "$WORK/ts.conf"
    export TSLIB_CONFFILE="$WORK/ts.conf"
    unset TSLIB_TSDEVICE
}
