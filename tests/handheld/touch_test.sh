#!/usr/bin/env bash
# The touchscreen on the stand-in handheld, through real tslib: a FIFO at the default
# device /dev/input/event0 with tslib's touchkit module decoding the packets written to it.
. "$(dirname "$0")/lib.sh"
require_standin
: "${PROBE:?PROBE must name the preloadable probe}"

use_touchkit
echo "module_raw no_such_module" > "$WORK/broken.conf"
# An unknown keyword with an argument: tslib 1.22's own error printer crashes on it.
echo "foo bar" > "$WORK/unknown-keyword.conf"

create_image
start_xvfb

# 1. Opening fails silently: a device that cannot be opened, the empty name, a configuration
#    that fails. The default device, which would open, is not tried instead. (The probe
#    logs the frames, so that the check for a touch read comes after two of them.)
export PROBE_EVENTS=1
for c in "TSLIB_TSDEVICE=/nonexistent/touchscreen" "TSLIB_TSDEVICE=" "TSLIB_CONFFILE=$WORK/broken.conf" \
         "TSLIB_CONFFILE=$WORK/unknown-keyword.conf"; do
    new_fifo
    export "${c%%=*}=${c#*=}"
    probe_on
    start_handheld_viewer --bind "$FIFO:input/event0" --
    probe_off
    unset TSLIB_TSDEVICE
    export TSLIB_CONFFILE="$WORK/ts.conf"
    wait_window
    wait_for_model "$WORK/ship.png"
    touch_at 50 50  # would be a press, if anything read it
    wait_frames 2 "two frames after the touch"
    hold_buttons $((1 << 9))
    wait_viewer
    hold_buttons 0
    [ "$STATUS" -eq 0 ] || fail "$c: status $STATUS"
    grep -q "Using tslib touchscreen" "$WORK/out" && fail "$c: the touchscreen was opened"
    grep -q "^md " "$WORK/out" && fail "$c: a touch was read"
    grep -v '^probe: ' "$WORK/err" > "$WORK/not-probe" || true
    [ -s "$WORK/not-probe" ] && fail "$c: standard error: $(head -n 3 "$WORK/not-probe")"
    echo "ok: $c: no touchscreen, nothing from tslib, the run goes on"
done
unset PROBE_EVENTS

# 1b. With the default ts.conf (its input module), TSLIB_TSDEVICE naming something that is
#     not a Linux input event device: no touchscreen, and nothing on stderr frame after frame.
: > "$WORK/regular-file"
mkfifo "$WORK/not-a-device"
exec 6<>"$WORK/not-a-device"
for device in /dev/zero /dev/null "$WORK/not-a-device" "$WORK/regular-file"; do
    unset TSLIB_CONFFILE
    export TSLIB_TSDEVICE="$device" OSG_RUN_FRAME_COUNT=60
    start_handheld_viewer --
    unset TSLIB_TSDEVICE OSG_RUN_FRAME_COUNT
    export TSLIB_CONFFILE="$WORK/ts.conf"
    wait_viewer
    [ "$STATUS" -eq 0 ] || fail "default ts.conf, $device: status $STATUS"
    grep -q "Using tslib touchscreen" "$WORK/out" && fail "default ts.conf, $device: the touchscreen was opened"
    [ -s "$WORK/err" ] && fail "default ts.conf, $device: standard error: $(head -n 3 "$WORK/err")"
    echo "ok: default ts.conf, $device: 60 frames, no touchscreen, nothing from tslib"
done
exec 6>&-

# 1b'. Random bytes through the touchkit module (tslib built with our patch to it; Debian's
#      module writes past its buffer once it has read 96 bytes without a packet, and the
#      run ends on "buffer overflow detected"): the bytes that happen to form packets are
#      taken as touches, and the run goes on until Escape.
export TSLIB_TSDEVICE=/dev/urandom
start_handheld_viewer --
unset TSLIB_TSDEVICE
wait_window
wait_lines "$WORK/out" '^m[dmu] ' 20 "20 touch lines from random bytes (some 10 packets among a kilobyte or more)"
escape_button_quits "random bytes through touchkit"
grep -q 'buffer overflow' "$WORK/err" && fail "random bytes through touchkit: $(grep 'buffer overflow' "$WORK/err")"
echo "ok: random bytes through touchkit: $(grep -c '^m[dmu] ' "$WORK/out") touch lines, Escape ended the run with 0"

# 1c. A touchscreen sending faster than it is read (a FIFO written in a tight loop): the
#     frames go on, and SIGTERM ends the run at once.
new_fifo
export PROBE_EVENTS=1
probe_on
start_handheld_viewer --bind "$FIFO:input/event0" --
probe_off
wait_window
wait_for_model "$WORK/ship.png"
# A writer of 4 KiB blocks of whole packets, as fast as the FIFO takes them. (On a fast
# machine the viewer reads faster than this; the bound per poll is shown by the unit test
# Touch.APollReadsABoundedNumberOfSamples.)
perl -e 'open my $f, ">", $ARGV[0] or die; binmode $f;
    my $block = join "", map { pack("C5", 0x81, $_ >> 7, $_ & 127, 5, $_ & 127) } 1000 .. 1818;
    while (1) { syswrite $f, $block; }' "$FIFO" &
HELPER_PIDS+=($!)
flooded=$(frames_drawn)
wait_probe_lines '^probe: frame$' $((flooded + 100)) "100 frames while the touchscreen floods"
asked=$(date +%s%N)
kill -TERM "$VIEWER_PID"
wait_viewer 3
took=$(( ($(date +%s%N) - asked) / 1000000 ))
[ "$STATUS" -eq 0 ] || fail "flooding touchscreen: status $STATUS after SIGTERM"
expect_registers "flooding touchscreen: after SIGTERM" 0 0 $((0x23)) 0
kill "${HELPER_PIDS[-1]}" 2>/dev/null || true
echo "ok: flooding touchscreen: 100 frames drawn meanwhile, SIGTERM ended the run after $took ms"
unset PROBE_EVENTS

# 2. The default device opens, and a scripted drag arrives as md, mm and mu.
new_fifo
export PROBE_EVENTS=1
probe_on
start_handheld_viewer --bind "$FIFO:input/event0" --
probe_off
wait_window
wait_for_model "$WORK/first.png"
settle "$WORK/before.png"
touch_at 100 100; wait_line '^md x=100 y=100$' "the touch at 100, 100"
touch_at 120 110; wait_line '^mm x=120 y=110 ' "the move to 120, 110"
touch_at 130 115; touch_at 140 120; wait_line '^mm x=140 y=120 ' "the move to 140, 120"
hold_still
release_at 140 120; wait_line '^mu x=140 y=120$' "the release at 140, 120"
settle "$WORK/after.png"

# 3. A button and a touch in the same frame: the key record comes first.
kill -STOP "$VIEWER_PID"
hold_buttons $((1 << 20))
touch_at 50 60
kill -CONT "$VIEWER_PID"
wait_line '^md x=50 y=60$' "the touch at 50, 60"
release_at 50 60
hold_buttons 0
wait_line '^mu x=50 y=60$' "the release at 50, 60"
wait_probe_lines '^probe: event key-up 15$' 1 "the release of the L button"
hold_buttons $((1 << 9))
wait_viewer
[ "$STATUS" -eq 0 ] || fail "status $STATUS"

grep -qx "Using tslib touchscreen" "$WORK/out" || fail "the default device was not opened"
changed=$(changed_pixels "$WORK/before.png" "$WORK/after.png")
[ "$changed" -gt 1000 ] || fail "the drag changed only $changed pixels"
grep -E '^m[mdu] ' "$WORK/out" > "$WORK/mouse"
first_down=$(grep -m 1 '^md ' "$WORK/mouse") || true
[ "$first_down" = "md x=100 y=100" ] || fail "the first press is '$first_down', not 'md x=100 y=100'"
awk '/^md x=100 y=100$/ { on = 1; next } on && /^mm / { sub("dx=", "", $4); sub("dy=", "", $5); dx += $4; dy += $5; n++; last = $2 " " $3 }
     on && /^mu / { print n, dx, dy, last, $2, $3; exit }' "$WORK/mouse" > "$WORK/drag"
read -r moves dx dy last_x last_y up_x up_y < "$WORK/drag" || fail "no mu after the md"
[ "$moves" -ge 1 ] && [ "$dx" -eq 40 ] && [ "$dy" -eq 20 ] || fail "motions: $moves lines adding up to ($dx, $dy)"
[ "$last_x $last_y" = "x=140 y=120" ] && [ "$up_x $up_y" = "x=140 y=120" ] || fail "the drag ends at $last_x $last_y / $up_x $up_y"
echo "ok: md x=100 y=100, $moves mm lines adding up to (40, 20), mu x=140 y=120; $changed pixels changed"

awk '/^probe: frame$/ { key = 0; next }
     /^probe: event key-down / { key = 1; next }
     /^probe: event mouse-down$/ { if (key) found = 1 }
     END { exit !found }' "$WORK/err" || fail "no frame took a key-down before a mouse-down"
echo "ok: a frame's key record came before its mouse record"
