#!/usr/bin/env bash
# A burst of key events sent through XTEST as fast as the X server takes them, more than
# SDL's queue holds (65 535 records; full, it drops what comes next), in the frame loop and
# while the model loads: each fetch of the window system's input takes a bounded part of
# the burst (the probe logs the fetches and the key records taken between them), the
# Return and Escape that follow the burst are still acted on (a screenshot, then the quit),
# and a SIGTERM sent while the burst waits ends the run.
. "$(dirname "$0")/lib.sh"
: "${PROBE:?}" "${KEY_BURST:?}"
if [ -n "${EMULATED:-}" ]; then
    # The bound is our SDL2's X11 driver's (patches/sdl2/04-x11-bounded-event-pump.patch),
    # tested on the desktop builds; the handheld has no X server, and its input comes a few
    # records a frame from the pad and the touchscreen. (The emulated build's X11 SDL is
    # ours too, and passes it, in some 20 s.)
    echo "SKIPPED: under the emulator: the bound is the X11 driver's, which the handheld has not; the desktop builds test it"
    exit 77
fi

# Each pair is a press and a release of "a": three of SDL's records (the press's key and
# text records, the release's key record).
PAIRS=40000
# What one turn of the loop may take (MAX_RECORDS_PER_DRAIN).
BOUND=4096

start_xvfb
mkfifo "$WORK/never.osg"
export PROBE_EVENTS=1 PROBE_PUMPS=1

# most_between_fetches: the most key records the viewer took after one fetch.
most_between_fetches() {
    awk '/^probe: pump$/ { n = 0 } /^probe: event key-/ { if (++n > most) most = n } END { print most + 0 }' "$WORK/err"
}

# burst_test PLACE REQUEST: PLACE is loop (the spaceship, once shown) or load (a FIFO that
# nobody writes); REQUEST is keys (Return and Escape after the burst) or TERM.
burst_test() {
    local place=$1 request=$2 model=()
    [ "$place" = load ] && model=("$WORK/never.osg")
    probe_on
    start_viewer "${model[@]}"
    probe_off
    wait_window
    if [ "$place" = loop ]; then
        wait_for_model "$WORK/ship.png"
    else
        wait_lines "$WORK/err" '^probe: frame$' 1 "the clear colour"
    fi
    xdotool mousemove $((WIN_X + 160)) $((WIN_Y + 120))  # the keyboard goes where the pointer is
    case $request in
        keys) "$KEY_BURST" "$PAIRS" Return Escape ;;
        TERM) "$KEY_BURST" "$PAIRS"; kill -TERM "$VIEWER_PID" ;;
    esac
    wait_viewer 60
    [ "$STATUS" -eq 0 ] || fail "$place, $request: status $STATUS"
    if [ "$request" = keys ]; then
        [ "$(grep -c '^probe: event key-down 41$' "$WORK/err")" -eq 1 ] || fail "$place: the Escape after the burst was not taken"
        if [ "$place" = loop ]; then
            grep -q '^screenshot ' "$WORK/out" || fail "$place: the Return after the burst saved no screenshot"
        fi
    fi
    local most
    most=$(most_between_fetches)
    [ "$most" -le "$BOUND" ] || fail "$place, $request: $most key records taken after one fetch"
    echo "ok: $place, $request: $PAIRS key pairs, at most $most key records a fetch, then $request acted on: status 0"
}

for place in loop load; do
    for request in keys TERM; do
        burst_test "$place" "$request"
    done
done
