#!/usr/bin/env bash
# The ways a user ends a run: the Escape key and the window manager's close request.
. "$(dirname "$0")/lib.sh"
: "${CLOSE_REQUEST:?CLOSE_REQUEST must name the close-request helper}"

start_xvfb

start_viewer
wait_window
wait_for_model "$WORK/a.png"
press_escape
wait_viewer
[ "$STATUS" -eq 0 ] || fail "Escape gave status $STATUS"

start_viewer
wait_window
wait_for_model "$WORK/b.png"
"$CLOSE_REQUEST" "$WINDOW"
wait_viewer
[ "$STATUS" -eq 0 ] || fail "closing the window gave status $STATUS"
echo "ok: Escape and a close request both end the run with status 0"
