#!/usr/bin/env bash
# SIGINT, SIGTERM and SIGHUP during a run end it through the normal shutdown: status 0,
# and the timer's stop values in the registers; also in a run asked to record into a FIFO.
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

# WIZVIEW_RECORD naming a FIFO nobody reads, and WIZVIEW_REPLAY one nobody writes: neither is
# opened (the open would wait for ever, deaf to the signals, with the timer running).
# Recording into it is refused with one line and the run goes on, until the signal ends it
# with the timer stopped; replaying it ends the run at once, before the timer starts.
mkfifo "$WORK/session.fifo"
for signal in INT TERM; do
    create_image
    WIZVIEW_RECORD="$WORK/session.fifo" start_handheld_viewer --
    wait_window
    wait_for_model "$WORK/ship.png"
    [ "$(cat "$WORK/err")" = "Can't record $WORK/session.fifo: it is a FIFO, not a file; the run goes on without recording" ] ||
        fail "recording into a FIFO: standard error is '$(head -c 300 "$WORK/err")'"
    kill -"$signal" "$VIEWER_PID"
    wait_viewer
    [ "$STATUS" -eq 0 ] || fail "recording into a FIFO, SIG$signal: status $STATUS"
    expect_registers "recording into a FIFO, after SIG$signal" 0 0 $((0x23)) 0
    echo "ok: WIZVIEW_RECORD naming a FIFO: refused in one line, the run went on, SIG$signal ended it with the timer stopped"
done
create_image
WIZVIEW_REPLAY="$WORK/session.fifo" start_handheld_viewer --
wait_viewer
[ "$STATUS" -eq 3 ] || fail "replaying a FIFO: status $STATUS"
[ "$(cat "$WORK/err")" = "Can't replay $WORK/session.fifo: it is a FIFO, not a file" ] ||
    fail "replaying a FIFO: standard error is '$(head -c 300 "$WORK/err")'"
expect_registers "replaying a FIFO" 0 0 0 0
echo "ok: WIZVIEW_REPLAY naming a FIFO: status 3 at once, in one line, the timer never started"
