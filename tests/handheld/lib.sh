# The stand-in handheld for end-to-end tests: a register image, the device-backend viewer
# run inside `standin`, and reads and writes of the image while it runs.
. "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"

STANDIN="$(dirname "${BASH_SOURCE[0]}")/standin"
IMAGE="$WORK/registers.img"
WINDOW_BASE=$((0xC0000000))
TIMER_COUNT=$((0x1980)) TIMER_CONTROL=$((0x1988)) TIMER_CLOCK_A=$((0x19C0)) TIMER_CLOCK_B=$((0x19C4))
BUTTON_PAD_LOW=$((0xA058)) BUTTON_PAD_HIGH=$((0xA098))

# Skips the test (status 77) when the machine allows no stand-in.
require_standin() {
    local why
    why=$("$STANDIN" --check) || { echo "SKIPPED: $why"; exit 77; }
}

# write_le OFFSET BYTES VALUE: a little-endian value into the image at a window offset.
write_le() {
    local offset=$1 bytes=$2 value=$3 escaped="" i
    for ((i = 0; i < bytes; i++)); do
        escaped+=$(printf '\\x%02x' $(( (value >> (8 * i)) & 255 )))
    done
    printf "$escaped" | dd of="$IMAGE" bs=1 seek=$((WINDOW_BASE + offset)) conv=notrunc status=none
}

read32() {
    od -An -tu4 -j $((WINDOW_BASE + $1)) -N4 "$IMAGE" | tr -d ' '
}

# hold_buttons WORD: the pads as the held buttons of a button word make them.
hold_buttons() {
    local inverted=$(( ~$1 & 0xFFFFFFFF ))
    write_le "$BUTTON_PAD_HIGH" 2 $(( inverted >> 16 ))
    write_le "$BUTTON_PAD_LOW" 2 $(( inverted & 0xFFFF ))
}

# A handheld at rest: every register 0, no button held.
create_image() {
    rm -f "$IMAGE"
    truncate -s $((WINDOW_BASE + 0x20000)) "$IMAGE"
    hold_buttons 0
}

# expect_registers WHAT CLOCK_B CLOCK_A CONTROL [COUNT]
expect_registers() {
    local what=$1
    [ "$(read32 $TIMER_CLOCK_B)" -eq "$2" ] || fail "$what: TIMER_CLOCK_B is $(read32 $TIMER_CLOCK_B), expected $2"
    [ "$(read32 $TIMER_CLOCK_A)" -eq "$3" ] || fail "$what: TIMER_CLOCK_A is $(read32 $TIMER_CLOCK_A), expected $3"
    [ "$(read32 $TIMER_CONTROL)" -eq "$4" ] || fail "$what: TIMER_CONTROL is $(read32 $TIMER_CONTROL), expected $4"
    if [ $# -ge 5 ]; then
        [ "$(read32 $TIMER_COUNT)" -eq "$5" ] || fail "$what: TIMER_COUNT is $(read32 $TIMER_COUNT), expected $5"
    fi
}

# escape_button_quits WHAT: the Escape button (bit 9), held until the viewer has ended,
# ends the run with status 0 and the timer's stop values.
escape_button_quits() {
    hold_buttons $((1 << 9))
    wait_viewer
    hold_buttons 0
    [ "$STATUS" -eq 0 ] || fail "$1: status $STATUS after the Escape button"
    expect_registers "$1: after the Escape button" 0 0 $((0x23)) 0
}

# expect_clean_image WHAT WORD: the image holds only what the hardware code and the test
# wrote: physical memory below the window (where text written to /dev/mem would land) is
# untouched, and the window holds the timer's stop values, the pads of the button word WORD
# and nothing else.
expect_clean_image() {
    local what=$1 word=$2 expected="$WORK/expected-window"
    if ! cmp -s -n $((1 << 20)) "$IMAGE" /dev/zero; then
        fail "$what: written into physical memory from 0: '$(head -c 120 "$IMAGE" | tr -c '[:print:]' '.')'"
    fi
    rm -f "$expected"
    truncate -s $((0x20000)) "$expected"
    IMAGE="$expected" WINDOW_BASE=0 hold_buttons "$word"
    IMAGE="$expected" WINDOW_BASE=0 write_le "$TIMER_CONTROL" 4 $((0x23))
    local at
    at=$(cmp -i "$WINDOW_BASE:0" -n $((0x20000)) "$IMAGE" "$expected" | sed -n 's/.*byte \([0-9]*\),.*/\1/p') || true
    [ -z "$at" ] || fail "$what: the register window holds more than the hardware's values, from offset $(printf 0x%X $((at - 1)))"
}

# wait_probe_lines PATTERN COUNT WHAT: waits until the probe's log on the viewer's stderr
# holds COUNT lines matching PATTERN (PROBE_EVENTS logs every record the loop takes).
wait_probe_lines() {
    wait_lines "$WORK/err" "$@"
}

# The touchscreen: a FIFO bound at the default device /dev/input/event0, decoded by tslib's
# touchkit module (new_fifo, touch_at, release_at, use_touchkit: tests/e2e/lib.sh).

# start_logged_handheld_viewer: a fresh image, the X server, and the viewer on the stand-in
# with the probe logging every record the loop takes; returns once its window is up.
start_logged_handheld_viewer() {
    create_image
    start_xvfb
    export PROBE_EVENTS=1
    probe_on
    start_handheld_viewer --
    probe_off
    wait_window
}

# start_handheld_viewer [STANDIN OPTIONS...] -- [VIEWER ARGS...]
start_handheld_viewer() {
    local options=()
    while [ "$1" != -- ]; do options+=("$1"); shift; done
    shift
    mkdir -p "$WORK/cwd"
    (cd "$WORK/cwd" && exec "$STANDIN" "${options[@]}" "$IMAGE" -- "$WIZVIEW" "$@" >"$WORK/out" 2>"$WORK/err") &
    VIEWER_PID=$!
}

# wrap_bundle APP ROOT: what the start script of the bundle's folder APP runs, replaced by a
# wrapper that runs it under qemu-arm -L ROOT, as this machine runs armel programs only so:
# the bundle's loader where the bundle carries its C library, else (a bundle built with the
# handheld's SDK) its binary, which then runs on the C library of ROOT, the device's. The
# armel file stays beside the wrapper with .arm appended. Each call, the program as the
# start script named it and its arguments (and for the binary the LD_LIBRARY_PATH it was
# given), is appended to APP/calls, one a line.
wrap_bundle() {
    local program=$1/lib/ld-linux.so.3
    [ -e "$program" ] || program=$1/bin/wizview
    mv "$program" "$program.arm"
    cat >"$program" <<EOF
#!/bin/sh
case \$0 in
    */bin/*) printf '%s\\n' "LD_LIBRARY_PATH=\$LD_LIBRARY_PATH \$0\${*:+ \$*}" ;;
    *) printf '%s\\n' "\$0\${*:+ \$*}" ;;
esac >>"\$(dirname "\$0")/../calls"
exec qemu-arm -cpu arm926 -L "$2" "\$0.arm" "\$@"
EOF
    chmod +x "$program"
}

# make_handheld_root ROOT BASE...: a root of the handheld's shape for qemu-arm -L: the base
# libraries BASE taken from the sysroot (SYSROOT) with what they need, and for
# libopengles_lite.so the stand-in GLES_STANDIN at /lib/libopengles_lite.so, with what it
# needs and Mesa's EGL and software driver behind it.
make_handheld_root() {
    local root=$1 name found
    shift
    . "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/elf.sh"
    : "${SYSROOT:?}" "${GLES_STANDIN:?GLES_STANDIN must name the stand-in libopengles_lite.so}"
    root_folders=("$SYSROOT/lib/arm-linux-gnueabi" "$SYSROOT/usr/lib/arm-linux-gnueabi" "$SYSROOT/usr/lib/arm-linux-gnueabi/dri")
    declare -gA root_copied=()
    for name in "$@"; do
        [ "$name" = libopengles_lite.so ] && continue
        found=$(elf_find "$name" "${root_folders[@]}" "$SYSROOT/lib") || fail "the sysroot has no base library $name"
        root_add_with_needs "$root" "$found"
    done
    root_add "$root" "$SYSROOT/lib/ld-linux.so.3"
    root_add "$root" "$GLES_STANDIN" lib/libopengles_lite.so
    root_add_needs "$root" "$GLES_STANDIN"
    for name in libEGL_mesa.so.0 swrast_dri.so; do
        found=$(elf_find "$name" "${root_folders[@]}") || fail "the sysroot has no $name"
        root_add_with_needs "$root" "$found"
    done
    root_add "$root" "$SYSROOT/usr/share/glvnd/egl_vendor.d/50_mesa.json"
}
# root_add ROOT FILE [REL]: a file of the sysroot into the root at the same place (or at REL).
root_add() {
    local rel=${3:-$(realpath -s --relative-to="$SYSROOT" "$2")}
    mkdir -p "$(dirname "$1/$rel")"
    cp -L "$2" "$1/$rel"
}
# root_add_with_needs ROOT FILE...: files of the sysroot and, recursively, what they need.
root_add_with_needs() {
    local root=$1 file
    shift
    for file in "$@"; do
        [ -n "${root_copied[$file]:-}" ] && continue
        root_copied[$file]=1
        root_add "$root" "$file"
        root_add_needs "$root" "$file"
    done
}
root_add_needs() {
    local name found
    for name in $(elf_needed "$2"); do
        found=$(elf_find "$name" "${root_folders[@]}") || fail "the sysroot has no $name, which $(basename "$2") needs"
        root_add_with_needs "$1" "$found"
    done
}
