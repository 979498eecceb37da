#!/usr/bin/env bash
# SDL's fetch of the window system's input is left out only when there is nothing to
# fetch: the cases are in window_input_check.cpp, run here on a private X server.
. "$(dirname "$0")/lib.sh"
: "${WINDOW_INPUT_CHECK:?WINDOW_INPUT_CHECK must name the check program}"

start_xvfb
"$WINDOW_INPUT_CHECK" > "$WORK/out" 2>"$WORK/err" || fail "the check failed"
cat "$WORK/out"
