#!/usr/bin/env bash
# The ways a user ends a run: the Escape key and the window manager's close request. A
# window destroyed by another program ends the run as a close does, with one line, also
# while the model loads. An Escape already held when the window appears (its key repeats
# reach the window) is no press: the run goes on until Escape goes down in the window.
. "$(dirname "$0")/lib.sh"
: "${CLOSE_REQUEST:?CLOSE_REQUEST must name the close-request helper}" "${PROBE:?}"

# A server that repeats a held key, as a desktop's does; the keys below are taps.
XVFB_KEY_REPEAT=1 start_xvfb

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

# Destroyed (Debian's xdotool windowclose calls XDestroyWindow) in the frame loop, and while
# a model nobody writes loads.
destroyed='The window was destroyed by another program'
mkfifo "$WORK/never.osg"
for model in "" "$WORK/never.osg"; do
    what=${model:+while loading}
    start_viewer ${model:+"$model"}
    wait_window
    if [ -n "$model" ]; then
        # Loading once its reader has the FIFO open (a writer's open waits for it), written never.
        rm -f "$WORK/opened"
        (exec 7>"$model"; touch "$WORK/opened"; exec tail -f /dev/null) &
        HELPER_PIDS+=($!)
        for _ in $(seq $((300 * PATIENCE))); do [ -e "$WORK/opened" ] && break; sleep 0.1; done
        [ -e "$WORK/opened" ] || fail "the viewer never opened the model to read it"
    else
        wait_for_model "$WORK/c.png"
    fi
    xdotool windowclose "$WINDOW"
    wait_viewer
    [ "$STATUS" -eq 0 ] || fail "destroyed ${what:-in the frame loop}: status $STATUS"
    [ "$(cat "$WORK/err")" = "$destroyed" ] || fail "destroyed ${what:-in the frame loop}: standard error is '$(head -c 600 "$WORK/err")'"
    echo "ok: the window destroyed ${what:-in the frame loop}: status 0, '$destroyed'"
done

# Escape held down before the window appears, under the pointer where it will appear.
export PROBE_EVENTS=1
xdotool mousemove 320 240 keydown Escape
probe_on
start_viewer
probe_off
wait_window
wait_for_model "$WORK/d.png"
wait_lines "$WORK/err" '^probe: event key-down 41 repeat$' 1 "the held Escape's repeats"
xdotool keyup Escape
wait_frames 3 "frames after the held Escape's release"
kill -0 "$VIEWER_PID" 2>/dev/null || { wait_viewer; fail "a held Escape ended the run (status $STATUS)"; }
press_escape
wait_viewer
[ "$STATUS" -eq 0 ] || fail "Escape after the held one: status $STATUS"
echo "ok: an Escape held as the window appeared ended nothing; pressed again in the window, it quits"
