#!/usr/bin/env bash
# Started on one processor (taskset), the viewer draws its frames there: the scene-graph
# library's single-threaded set-up, which moves the frame loop to processor 0, is undone.
. "$(dirname "$0")/lib.sh"

# The highest processor this test may use; it tells nothing when that is processor 0.
allowed=$(taskset -pc $$ | sed 's/.*: //')
cpu=$(echo "$allowed" | tr ',' '\n' | sed 's/.*-//' | sort -n | tail -n 1)
if [ "$cpu" -eq 0 ]; then
    echo "skipped: only processor 0 is available here"
    exit 77
fi

start_xvfb
probe_on
export PROBE_EVENTS=1
mkdir -p "$WORK/cwd"
(cd "$WORK/cwd" && exec taskset -c "$cpu" "$WIZVIEW" >"$WORK/out" 2>"$WORK/err") &
VIEWER_PID=$!
for _ in $(seq $((300 * PATIENCE))); do
    [ "$(frames_drawn)" -ge 5 ] && break
    kill -0 "$VIEWER_PID" 2>/dev/null || fail "the viewer ended"
    sleep 0.1
done
[ "$(frames_drawn)" -ge 5 ] || fail "no frames drawn"
placed=$(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' "/proc/$VIEWER_PID/status")
[ "$placed" = "$cpu" ] || fail "the frame loop runs on processors $placed, not on $cpu"
wait_window
press_escape
wait_viewer
[ "$STATUS" -eq 0 ] || fail "Escape gave status $STATUS"
echo "ok: the frame loop stayed on processor $cpu"
