#!/usr/bin/env bash
# The spaceship from this build (the scene graph for OpenGL ES 1, an ES 1.1 context) is the
# desktop build's picture (DESKTOP_WIZVIEW: desktop GL), up to a few pixels.
. "$(dirname "$0")/lib.sh"
: "${DESKTOP_WIZVIEW:?}"
[ -x "$DESKTOP_WIZVIEW" ] || fail "no desktop viewer at $DESKTOP_WIZVIEW: build it first (scripts/build default)"
tolerance=200  # pixels of 76800 that may differ by more than 2 %

start_xvfb
for build in es1 desktop; do
    [ "$build" = desktop ] && WIZVIEW=$DESKTOP_WIZVIEW
    start_viewer
    wait_window
    wait_for_model "$WORK/first.png"
    settle "$WORK/$build.png"
    press_escape
    wait_viewer
    [ "$STATUS" -eq 0 ] || fail "$build: status $STATUS"
done
pixels=$(model_pixels "$WORK/desktop.png")
[ "$pixels" -gt 5000 ] || fail "the desktop picture has only $pixels pixels of the model"
differ=$(changed_pixels "$WORK/es1.png" "$WORK/desktop.png")
[ "$differ" -le "$tolerance" ] || fail "$differ pixels differ from the desktop picture (at most $tolerance may)"
echo "ok: $differ of $pixels pixels of the spaceship differ from the desktop build's picture"
