#!/usr/bin/env bash
# SIGINT, SIGTERM and SIGHUP during a run end it through the normal shutdown: status 0,
# and the timer's stop values in the registers.
. "$(dirname "$0")/lib.sh"
require_standin

start_xvfb
for signal in INT TERM HUP; do
    create_image
    start_handheld_viewer --
    wait_window
    wait_for_model "$WORK/ship.png"
    expect_registers "SIG$signal, while running" $((0x922)) $((0xC)) $((0x6B))
    kill -"$signal" "$VIEWER_PID"
    wait_viewer
    [ "$STATUS" -eq 0 ] || fail "SIG$signal gave status $STATUS"
    expect_registers "after SIG$signal" 0 0 $((0x23)) 0
    echo "ok: SIG$signal ends the run with status 0 and leaves the stop values"
done
