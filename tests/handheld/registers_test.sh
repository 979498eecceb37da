#!/usr/bin/env bash
# On the stand-in handheld: start-up writes the timer's start values, the Escape button
# (bit 9) ends the run with status 0, and shutdown leaves the stop values.
. "$(dirname "$0")/lib.sh"
require_standin

create_image
write_le $TIMER_COUNT 4 4242
start_xvfb
start_handheld_viewer --
wait_window
wait_for_model "$WORK/ship.png"
expect_registers "while running" $((0x922)) $((0xC)) $((0x6B)) 4242

escape_button_quits "the run"
echo "ok: start values while running, Escape button ends with 0, stop values afterwards"
