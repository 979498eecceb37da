#!/usr/bin/env bash
# Started with standard streams closed, as a launcher or a daemon may start it, the viewer
# still keeps its devices off descriptors 0 to 2: with touch and button input, and the
# probe logging every event on standard error, nothing lands in physical memory or in the
# register window, and the run ends only when the Escape button is pressed.
. "$(dirname "$0")/lib.sh"
require_standin
: "${PROBE:?PROBE must name the preloadable probe}"

use_touchkit
start_xvfb
# The probe's log goes to a file too, where the test can follow it whichever streams are closed.
export PROBE_EVENTS=1 PROBE_COPY="$WORK/probe-log"
log="$WORK/probe-log"

for closed in ">&-" "2>&-" "<&- >&- 2>&-"; do
    create_image
    new_fifo
    rm -f "$log"
    mkdir -p "$WORK/cwd"
    probe_on
    (cd "$WORK/cwd" && exec "$STANDIN" --bind "$FIFO:input/event0" "$IMAGE" -- \
        bash -c "exec \"\$@\" $closed" viewer "$WIZVIEW" >"$WORK/out" 2>"$WORK/err") &
    VIEWER_PID=$!
    probe_off
    wait_window
    wait_for_model "$WORK/ship.png"

    touch_at 100 100
    wait_lines "$log" '^probe: event mouse-down$' 1 "$closed: the touch at 100, 100"
    moves=$(grep -c '^probe: event mouse-motion$' "$log" || true)
    for step in 1 2 3 4 5 6 7 8; do
        touch_at $((100 + 10 * step)) $((100 + 5 * step))
        wait_lines "$log" '^probe: event mouse-motion$' $((moves + step)) "$closed: move $step of the drag"
    done
    release_at 180 140
    wait_lines "$log" '^probe: event mouse-up$' 1 "$closed: the release at 180, 140"
    wait_for_change "$WORK/ship.png" "$WORK/turned.png"
    # A button pressed and released: key records (and, with the probe, lines on stderr).
    hold_buttons $((1 << 20))
    wait_lines "$log" '^probe: event key-down 15$' 1 "$closed: the L button going down"
    hold_buttons 0
    wait_lines "$log" '^probe: event key-up 15$' 1 "$closed: the L button going up"
    kill -0 "$VIEWER_PID" 2>/dev/null || fail "$closed: the run ended before the Escape button"

    hold_buttons $((1 << 9))
    wait_viewer
    [ "$STATUS" -eq 0 ] || fail "$closed: status $STATUS"
    expect_clean_image "$closed" $((1 << 9))
    echo "ok: $closed: nothing but the hardware's values in the image; ended by the Escape button"
done
