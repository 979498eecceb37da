#!/usr/bin/env bash
# With no argument, started from a folder without the model, the viewer shows the bundled
# spaceship; Escape ends it with status 0.
. "$(dirname "$0")/lib.sh"

start_xvfb
start_viewer
wait_window
wait_for_model "$WORK/first.png"
settle "$WORK/ship.png"  # past the first frames
pixels=$(model_pixels "$WORK/ship.png")
[ "$pixels" -gt 5000 ] || fail "only $pixels pixels of the model"
# The spaceship's colours: silver fuselage, blue wings, red fin.
for colour in 'rgb(200,200,210)' 'rgb(40,90,210)' 'rgb(210,40,30)'; do
    count=$(convert "$WORK/ship.png" -fuzz 22% -fill black +opaque "$colour" -fill white -opaque "$colour" \
            -format '%[fx:int(mean*w*h+0.5)]' info:)
    [ "$count" -gt 100 ] || fail "the picture has only $count pixels near $colour"
done
press_escape
wait_viewer
[ "$STATUS" -eq 0 ] || fail "Escape gave status $STATUS"
echo "ok: $pixels pixels of the spaceship; Escape gave status 0"
