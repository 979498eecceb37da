#!/usr/bin/env bash
# A run longer than five seconds prints a well-formed frame-rate line.
. "$(dirname "$0")/lib.sh"

start_xvfb
start_viewer
wait_window
sleep 6.5
press_escape
wait_viewer
[ "$STATUS" -eq 0 ] || fail "status $STATUS"
number='[0-9]+(\.[0-9]+)?(e[+-][0-9]+)?'
line=$(grep -E 'frames in' "$WORK/out" | head -n 1) || fail "no frame-rate line"
echo "$line" | grep -qE "^[0-9]+ frames in $number seconds = $number FPS$" || fail "malformed: $line"
read -r frames _ _ seconds _ _ fps _ <<<"$line"
awk -v f="$frames" -v s="$seconds" -v r="$fps" 'BEGIN { exit !(f > 0 && s >= 5 && s < 30 && (r - f / s) ^ 2 < 0.01 * r * r) }' \
    || fail "inconsistent: $line"
echo "ok: $line"
