#!/usr/bin/env bash
# Code loaded into the process reads the timer through the exported WIZ_TimerRead() and
# gets the count the stand-in handheld holds; it is the one function of ours exported.
. "$(dirname "$0")/lib.sh"
: "${PROBE:?PROBE must name the preloadable probe}"

: "${WIZVIEW_BINARY:=$WIZVIEW}" "${NM:=nm}"
# Global and weak definitions only: a local entry of the dynamic table binds nothing.
functions=$("$NM" -D --defined-only "$WIZVIEW_BINARY" | awk '$2 ~ /^[TWi]$/ { $1 = ""; $2 = ""; print }' | c++filt | sed 's/^ *//')
[ "$functions" = "WIZ_TimerRead()" ] || fail "the executable exports these functions: $functions"
echo "ok: the only exported function is WIZ_TimerRead()"

require_standin
create_image
write_le $TIMER_COUNT 4 305419896
start_xvfb
probe_on
start_handheld_viewer --
wait_window
for _ in $(seq $((100 * PATIENCE))); do grep -q '^probe:' "$WORK/err" && break; sleep 0.1; done
hold_buttons $((1 << 9))
wait_viewer
probe_off
[ "$STATUS" -eq 0 ] || fail "status $STATUS"
grep -qx 'probe: WIZ_TimerRead() = 305419896' "$WORK/err" || fail "the probe read: $(grep probe "$WORK/err" || echo nothing)"
echo "ok: preloaded code read 305419896 through WIZ_TimerRead()"
