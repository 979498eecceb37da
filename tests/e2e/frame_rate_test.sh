#!/usr/bin/env bash
# A run longer than five seconds prints a well-formed frame-rate line, consistent in itself
# however long the first frame took (under emulation, tens of seconds).
. "$(dirname "$0")/lib.sh"

start_xvfb
start_viewer
wait_window
# Standard output is line-buffered: the line is in the file once printed.
for _ in $(seq $((600 * PATIENCE))); do
    grep -q 'frames in' "$WORK/out" && break
    kill -0 "$VIEWER_PID" 2>/dev/null || break
    sleep 0.1
done
press_escape
wait_viewer
[ "$STATUS" -eq 0 ] || fail "status $STATUS"
number='[0-9]+(\.[0-9]+)?(e[+-][0-9]+)?'
line=$(grep -E 'frames in' "$WORK/out" | head -n 1) || fail "no frame-rate line"
echo "$line" | grep -qE "^[0-9]+ frames in $number seconds = $number FPS$" || fail "malformed: $line"
read -r frames _ _ seconds _ _ fps _ <<<"$line"
awk -v f="$frames" -v s="$seconds" -v r="$fps" 'BEGIN { exit !(f > 0 && s >= 5 && (r - f / s) ^ 2 < 0.01 * r * r) }' \
    || fail "inconsistent: $line"
echo "ok: $line"
