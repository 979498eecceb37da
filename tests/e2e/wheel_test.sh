#!/usr/bin/env bash
# The mouse wheel zooms the trackball: turned one way the model covers fewer pixels, turned
# the other way more.
. "$(dirname "$0")/lib.sh"

start_settled_viewer "$WORK/start.png"
start=$(model_pixels "$WORK/start.png")

# wheel BUTTON TIMES FILE: turns the wheel over the window and waits for the picture.
wheel() {
    cp "$WORK/last.png" "$WORK/before.png" 2>/dev/null || cp "$WORK/start.png" "$WORK/before.png"
    xdotool mousemove $((WIN_X + 160)) $((WIN_Y + 120)) click --repeat "$2" "$1"
    wait_for_change "$WORK/before.png" "$WORK/changed.png"
    settle "$3"
    cp "$3" "$WORK/last.png"
}
wheel 4 3 "$WORK/up.png"
up=$(model_pixels "$WORK/up.png")
wheel 5 6 "$WORK/down.png"
down=$(model_pixels "$WORK/down.png")
press_escape
wait_viewer
[ "$STATUS" -eq 0 ] || fail "status $STATUS"
# One way is smaller than at the start, the other way larger.
[ $(( (up - start) * (down - start) )) -lt 0 ] || fail "model pixels: $start at the start, $up after wheel up, $down after wheel down"
echo "ok: model pixels $start at the start, $up after three turns up, $down after six down"
