#!/usr/bin/env bash
# On the stand-in handheld, a button whose shift (bit 7) changes while it is held releases
# the key it pressed: pressed shifted and released after the shift, and the mirror, each
# give a matching key down and key up in the frame loop.
. "$(dirname "$0")/lib.sh"
require_standin
: "${PROBE:?PROBE must name the preloadable probe}"

SHIFT=$((1 << 7)) UP=$((1 << 18))
start_logged_handheld_viewer

# press WORD LINE: holds the buttons of WORD and waits until the loop has taken LINE.
keys=0
press() {
    hold_buttons "$1"
    [ -z "$2" ] && return 0
    keys=$((keys + 1))
    wait_probe_lines '^probe: event key-' "$keys" "'$2'"
}
# The pads are two registers, written one after the other: shift goes first.
press $SHIFT ""
press $((SHIFT | UP)) "key-down 82"
press $UP ""
press 0 "key-up 82"
press $UP "key-down 96"
press $((SHIFT | UP)) ""
press $SHIFT "key-up 96"
press $((1 << 9)) "key-down 41"
wait_viewer
[ "$STATUS" -eq 0 ] || fail "status $STATUS"
got=$(sed -n 's/^probe: event \(key-[a-z]* [0-9]*\)$/\1/p' "$WORK/err" | paste -sd, -)
[ "$got" = "key-down 82,key-up 82,key-down 96,key-up 96,key-down 41" ] || fail "the loop took: $got"
echo "ok: shifted press, base release: up arrow down and up; base press, shifted release: keypad 8 down and up"
