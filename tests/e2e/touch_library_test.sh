#!/usr/bin/env bash
# tslib is loaded when a touchscreen is to be opened, never at start: without a touchscreen
# the viewer maps neither libts nor the libdl it needs; with one it maps libts and the touches
# arrive. A libts.so.0 that cannot be loaded, or that is not tslib, is one line on standard
# error, and the viewer runs on without a touchscreen.
. "$(dirname "$0")/lib.sh"
: "${NOT_TSLIB:?NOT_TSLIB must name a libts.so.0 without the calls of tslib}"

new_fifo
use_touchkit

# maps NAME: whether the running viewer has a file whose name starts with NAME mapped. (Under
# the emulator the process is qemu-arm, which maps the program's libraries as files too.)
maps() {
    grep -q "/$1[^/]*\$" "/proc/$VIEWER_PID/maps"
}

quit_viewer() {
    press_escape
    wait_viewer
    [ "$STATUS" -eq 0 ] || fail "$1: status $STATUS after Escape"
}

start_xvfb

# 1. No touchscreen: the device does not exist, so neither libts nor libdl is loaded.
export TSLIB_TSDEVICE=$WORK/no-touchscreen
start_viewer
wait_window
wait_for_model "$WORK/no-touchscreen.png"
maps libts.so && fail "no touchscreen: libts is loaded: $(grep libts "/proc/$VIEWER_PID/maps" | head -n 1)"
maps libdl.so && fail "no touchscreen: libdl is loaded: $(grep libdl "/proc/$VIEWER_PID/maps" | head -n 1)"
quit_viewer "no touchscreen"
grep -q "Using tslib touchscreen" "$WORK/out" && fail "no touchscreen: one was opened"
[ -s "$WORK/err" ] && fail "no touchscreen: standard error: $(head -n 3 "$WORK/err")"
echo "ok: no touchscreen: neither libts nor libdl loaded, nothing said"

# 2. A touchscreen: libts is loaded, and a touch and its release arrive.
export TSLIB_TSDEVICE=$FIFO
start_viewer
wait_line "^Using tslib touchscreen$" "the touchscreen"
wait_window
wait_for_model "$WORK/touchscreen.png"
maps libts.so || fail "a touchscreen: libts is not loaded"
touch_at 100 100; wait_line '^md x=100 y=100$' "the touch at 100, 100"
release_at 100 100; wait_line '^mu x=100 y=100$' "the release at 100, 100"
quit_viewer "a touchscreen"
[ -s "$WORK/err" ] && fail "a touchscreen: standard error: $(head -n 3 "$WORK/err")"
echo "ok: a touchscreen: libts loaded, the touch and its release arrived"

# 3. A libts.so.0 found first that cannot be loaded, or is not tslib. (The loader's path
#    reaches the emulated program too: qemu-arm hands its environment on.)
mkdir "$WORK/not-a-library" "$WORK/not-tslib"
echo "not a library" > "$WORK/not-a-library/libts.so.0"
cp "$NOT_TSLIB" "$WORK/not-tslib/libts.so.0"
for c in "not-a-library:(invalid ELF header|file too short)" "not-tslib:undefined symbol: ts_config"; do
    name=${c%%:*} why=${c#*:}
    export LD_LIBRARY_PATH=$WORK/$name
    start_viewer
    unset LD_LIBRARY_PATH
    wait_window
    wait_for_model "$WORK/$name.png"
    quit_viewer "$name"
    grep -q "Using tslib touchscreen" "$WORK/out" && fail "$name: the touchscreen was opened"
    [ "$(wc -l < "$WORK/err")" -eq 1 ] || fail "$name: standard error holds not one line: $(head -n 3 "$WORK/err")"
    grep -qE "^Can't load the touchscreen library libts\.so\.0: .*libts\.so\.0: $why\$" "$WORK/err" ||
        fail "$name: standard error: $(cat "$WORK/err")"
    echo "ok: $name: $(cat "$WORK/err"); the run went on without a touchscreen"
done
