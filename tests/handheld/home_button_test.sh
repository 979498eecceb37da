#!/usr/bin/env bash
# On the stand-in handheld: after a drag has turned the model, the Space button (bit 22,
# base mapping) brings the picture back to the home view; the key reached the trackball.
. "$(dirname "$0")/lib.sh"
require_standin
: "${PROBE:?PROBE must name the preloadable probe}"

start_logged_handheld_viewer
wait_for_model "$WORK/first.png"
settle "$WORK/home.png"

xdotool mousemove $((WIN_X + 100)) $((WIN_Y + 100)) mousedown 1
wait_line '^md x=100 y=100$' "the press at 100, 100"
for step in 1 2 3 4 5 6; do
    xdotool mousemove $((WIN_X + 100 + step * 15)) $((WIN_Y + 100 + step * 8))
done
wait_line '^mm x=190 y=148 ' "the last move of the drag"
hold_still
xdotool mouseup 1
wait_line '^mu x=190 y=148$' "the release at 190, 148"
settle "$WORK/turned.png"
turned=$(changed_pixels "$WORK/home.png" "$WORK/turned.png")
[ "$turned" -gt 1000 ] || fail "the drag changed only $turned pixels"

hold_buttons $((1 << 22))
wait_probe_lines '^probe: event key-down 44$' 1 "the Space button"
hold_buttons 0
settle "$WORK/back.png"
left=$(changed_pixels "$WORK/home.png" "$WORK/back.png")
[ "$left" -lt 50 ] || fail "after Space, $left pixels still differ from the home view"

hold_buttons $((1 << 9))
wait_viewer
[ "$STATUS" -eq 0 ] || fail "status $STATUS"
echo "ok: the drag changed $turned pixels; after the Space button $left differ from home"
