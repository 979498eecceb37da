#!/usr/bin/env bash
# On the stand-in handheld: no /dev/mem, and a /dev/mem that cannot be mapped.
. "$(dirname "$0")/lib.sh"
require_standin

create_image
for c in "--no-mem|Could not open /dev/mem!" "--null-mem|Could not mmap hardware registers!"; do
    option=${c%%|*} line=${c#*|}
    status=0
    "$STANDIN" "$option" "$IMAGE" -- env SDL_VIDEODRIVER=dummy "$WIZVIEW" >"$WORK/out" 2>"$WORK/err" || status=$?
    [ "$status" -eq 255 ] || fail "$option: status $status, expected 255"
    [ "$(cat "$WORK/out")" = "$line" ] || fail "$option: stdout is '$(cat "$WORK/out")', expected '$line'"
    [ ! -s "$WORK/err" ] || fail "$option: unexpected stderr: $(cat "$WORK/err")"
    echo "ok: $option gives '$line' and status 255"
done
expect_registers "after the failures" 0 0 0 0
