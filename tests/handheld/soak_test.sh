#!/usr/bin/env bash
# A long run on the stand-in handheld under random button and touch input: no crash,
# resident memory flat after warm-up (or, in a sanitizer build, no leak at exit), and the
# stop values in the registers afterwards. SOAK_FRAMES sets the length (default 20000).
. "$(dirname "$0")/lib.sh"
require_standin
: "${PROBE:?}"
frames=${SOAK_FRAMES:-20000}

FIFO="$WORK/touchscreen"
mkfifo "$FIFO"
exec 5<>"$FIFO"
echo "module_raw touchkit" > "$WORK/ts.conf"
export TSLIB_CONFFILE="$WORK/ts.conf"
unset TSLIB_TSDEVICE

create_image
start_xvfb
export PROBE_QUIT_AFTER="$frames"
probe_on
if [ -n "${WIZVIEW_SANITIZED:-}" ]; then
    # Leak checking at exit: the GL drivers stay loaded so that their own memory can be
    # told apart from ours by name.
    export PROBE_KEEP_LIBRARIES=1 LSAN_OPTIONS="suppressions=$(dirname "$0")/gl_drivers.supp:print_suppressions=0"
    export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=1"
fi
start_handheld_viewer --bind "$FIFO:input/event0" --
probe_off
wait_window

# Random input until the viewer ends: the pad, the zoom buttons, Space and Home (bit 6
# shifted), the shift, a few unmapped bits, and touches that press, drag and release
# anywhere in the touchkit range. Not Escape (bit 9), Return (8: a screenshot file each
# time), nor the toggles and overlays (20, 21, 23, and 6 unshifted): every new combination
# of their states has the GL driver build new shaders, and the overlays build their text
# when first shown, memory that is not the viewer's; the controls test covers them.
mapped=(6 10 11 16 17 18 19 22 7 0 31)
touched=0
inputs=0
while kill -0 "$VIEWER_PID" 2>/dev/null; do
    word=0
    for _ in 1 2 3; do word=$(( word | (1 << ${mapped[RANDOM % ${#mapped[@]}]}) )); done
    (( word & (1 << 7) )) || word=$(( word & ~(1 << 6) ))
    hold_buttons $(( word & ~(1 << 9) ))
    x=$((RANDOM % 2048)) y=$((RANDOM % 2048))
    if [ $((RANDOM % 4)) -eq 0 ]; then touched=$((1 - touched)); fi
    printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x\\x%02x' $((0x80 | touched)) $((x >> 7)) $((x & 127)) $((y >> 7)) $((y & 127)))" >&5
    inputs=$((inputs + 1))
    sleep 0.01
done
wait_viewer
[ "$STATUS" -eq 0 ] || fail "status $STATUS after $inputs inputs"
expect_registers "after the soak" 0 0 $((0x23)) 0
grep -q "^md " "$WORK/out" || fail "no touch reached the viewer"

read -r early late < <(sed -n 's/^probe: resident after [0-9]* frames: \([0-9]*\) kB$/\1/p' "$WORK/err" | tr '\n' ' '; echo) || true
[ -n "${late:-}" ] || fail "the probe did not report resident memory: $(grep probe "$WORK/err" | head -3)"
if [ -n "${WIZVIEW_SANITIZED:-}" ]; then
    grep -q "ERROR: LeakSanitizer" "$WORK/err" && fail "leaks at exit: $(grep -A12 'ERROR: LeakSanitizer' "$WORK/err" | head -30)"
    echo "ok: $frames frames, $inputs random inputs, status 0, stop values; no leak at exit; resident $early -> $late kB"
else
    growth=$((late - early))
    [ "$growth" -lt 1024 ] || fail "resident memory grew by $growth kB after warm-up ($early -> $late kB)"
    echo "ok: $frames frames, $inputs random inputs, status 0, stop values; resident $early -> $late kB (+$growth)"
fi
