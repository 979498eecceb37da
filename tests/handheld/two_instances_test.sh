#!/usr/bin/env bash
# Two wizviews on one handheld: the second is refused at start, with one line and the
# hardware failure's status, and touches no register; the first runs on with its timer.
. "$(dirname "$0")/lib.sh"
require_standin

start_xvfb
create_image
start_handheld_viewer --
wait_window
wait_for_model "$WORK/ship.png"
first=$VIEWER_PID
status=0
"$STANDIN" "$IMAGE" -- env SDL_VIDEODRIVER=dummy "$WIZVIEW" >"$WORK/second.out" 2>"$WORK/second.err" || status=$?
[ "$status" -eq 255 ] || fail "the second instance: status $status, expected 255"
[ "$(cat "$WORK/second.out")" = "Another wizview is using /dev/mem!" ] || fail "the second instance: stdout is '$(cat "$WORK/second.out")'"
[ ! -s "$WORK/second.err" ] || fail "the second instance: unexpected stderr: $(head -n 3 "$WORK/second.err")"
kill -0 "$first" 2>/dev/null || fail "the first instance ended"
expect_registers "after the second instance" $((0x922)) $((0xC)) $((0x6B))
escape_button_quits "the first instance"
echo "ok: a second instance is refused with one line and status 255; the first's timer runs on until its own end"
