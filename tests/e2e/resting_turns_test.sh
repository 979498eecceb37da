#!/usr/bin/env bash
# At rest on demand the frame loop sleeps between its turns: over five seconds of the
# viewer's own clock in which it draws nothing (from one frame-rate line to the next, which
# says 0 frames), it turns at most once a hundredth of a second, 500 times. A loop that
# spins at rest turns tens of thousands of times there, even on a busy machine. The probe
# logs each turn on standard error, which goes with standard output into one file, in the
# order the viewer wrote them.
. "$(dirname "$0")/lib.sh"
: "${PROBE:?PROBE must name the preloadable probe}"
bound=1000

start_xvfb
export PROBE_TURNS=1 OSG_RUN_FRAME_SCHEME=ON_DEMAND
probe_on
mkdir -p "$WORK/cwd"
(cd "$WORK/cwd" && exec "$WIZVIEW" >"$WORK/out" 2>&1) &
VIEWER_PID=$!
probe_off
wait_window
xdotool mousemove $((WIN_X + 160)) $((WIN_Y + 120))  # where press_escape will put it

# resting_turns: the turns between the first two frame-rate lines in a row whose second
# counts no frame; nothing while there are none.
resting_turns() {
    awk '/ frames in / { if (seen && $1 == 0) { print turns; exit } seen = 1; turns = 0; next }
         /^probe: turn$/ { turns++ }' "$WORK/out"
}
turns=
for _ in $(seq $((600 * PATIENCE))); do
    turns=$(resting_turns)
    [ -n "$turns" ] && break
    kill -0 "$VIEWER_PID" 2>/dev/null || fail "the viewer ended"
    sleep 0.1
done
[ -n "$turns" ] || fail "no frame-rate line of 0 frames after another one"
[ "$turns" -gt 0 ] || fail "no turn logged at rest: the probe saw none"
[ "$turns" -le "$bound" ] || fail "$turns turns of the loop in five seconds at rest (at most $bound for a loop that sleeps)"

press_escape
wait_viewer
[ "$STATUS" -eq 0 ] || fail "status $STATUS"
echo "ok: at rest on demand, $turns turns of the loop in five seconds (at most $bound)"
