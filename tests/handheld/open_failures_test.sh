#!/usr/bin/env bash
# On the stand-in handheld: no /dev/mem, a /dev/mem that cannot be mapped, and a register
# image that ends inside the register window (mapped, its first register beyond the end
# would fault).
. "$(dirname "$0")/lib.sh"
require_standin

create_image
truncate -s $((WINDOW_BASE + 0x10000)) "$WORK/short.img"
for c in "--no-mem|Could not open /dev/mem!" "--null-mem|Could not mmap hardware registers!" \
         "--short|Could not mmap hardware registers!"; do
    option=${c%%|*} line=${c#*|}
    status=0
    if [ "$option" = --short ]; then
        "$STANDIN" "$WORK/short.img" -- env SDL_VIDEODRIVER=dummy "$WIZVIEW" >"$WORK/out" 2>"$WORK/err" || status=$?
    else
        "$STANDIN" "$option" "$IMAGE" -- env SDL_VIDEODRIVER=dummy "$WIZVIEW" >"$WORK/out" 2>"$WORK/err" || status=$?
    fi
    [ "$status" -eq 255 ] || fail "$option: status $status, expected 255"
    [ "$(cat "$WORK/out")" = "$line" ] || fail "$option: stdout is '$(cat "$WORK/out")', expected '$line'"
    [ ! -s "$WORK/err" ] || fail "$option: unexpected stderr: $(cat "$WORK/err")"
    echo "ok: $option gives '$line' and status 255"
done
expect_registers "after the failures" 0 0 0 0
IMAGE="$WORK/short.img" WINDOW_BASE=$((WINDOW_BASE)) expect_registers "the short image, after the failure" 0 0 0 0
