#!/usr/bin/env bash
# Every start-up failure, in one table: its line, its status, and what of the register
# window the process still holds when it exits (reported by the preloaded probe).
. "$(dirname "$0")/lib.sh"
: "${PROBE:?}" "${WIZVIEW_SIMULATED:?}" "${FAKE_NO_DISPLAY:?}" "${FAKE_NO_CONTEXT:?}" "${FAKE_NOT_CURRENT:?}"

standin_ok=yes
why=$("$STANDIN" --check) || standin_ok=no
create_image

# row NAME STATUS STREAM LINE HELD -- COMMAND...
#   LINE is a pattern for the whole first line of STREAM; HELD is what the probe must see
#   at exit, as "descriptors mappings". (The probe also reports for the helper programs the
#   stand-in runs first; the viewer's report is the last.)
row() {
    local name=$1 expected=$2 stream=$3 line=$4 held=$5
    shift 6
    local status=0
    (probe_on; exec "$@") >"$WORK/out" 2>"$WORK/err" || status=$?
    grep -v '^probe:' "$WORK/err" > "$WORK/err.own" || true
    local file="$WORK/out"
    [ "$stream" = err ] && file="$WORK/err.own"
    [ "$status" -eq "$expected" ] || fail "$name: status $status, expected $expected; $(cat "$WORK/err.own")"
    head -n 1 "$file" | grep -qxE "$line" \
        || fail "$name: std$stream begins '$(head -n 1 "$file")', expected /$line/"
    local report
    report=$(sed -n 's/^probe: at exit: register descriptors \([0-9]*\), register mappings \([0-9]*\)$/\1 \2/p' "$WORK/err" | tail -n 1)
    [ "$report" = "$held" ] || fail "$name: at exit the process held '$report' (descriptors mappings), expected '$held'"
    echo "ok: $name: status $status, '$(head -n 1 "$file")', register window at exit: $held"
}

if [ "$standin_ok" = yes ]; then
    row "no /dev/mem" 255 out "Could not open /dev/mem!" "0 0" -- \
        "$STANDIN" --no-mem "$IMAGE" -- env SDL_VIDEODRIVER=dummy "$WIZVIEW"
    row "/dev/mem cannot be mapped" 255 out "Could not mmap hardware registers!" "0 0" -- \
        "$STANDIN" --null-mem "$IMAGE" -- env SDL_VIDEODRIVER=dummy "$WIZVIEW"
    # --help and --version open nothing: no /dev/mem, no display.
    for request in --help -h --version; do
        line="Usage: wizview \[MODEL \[IGNORED...\]\]"
        [ "$request" = --version ] && line="wizview [0-9]+\.[0-9]+(\.[0-9]+)?"
        row "$request without /dev/mem or a display" 0 out "$line" "0 0" -- \
            "$STANDIN" --no-mem "$IMAGE" -- env -u DISPLAY -u SDL_VIDEODRIVER "$WIZVIEW" "$request"
    done
    grep -qxE "OpenSceneGraph [0-9.]+" "$WORK/out" && grep -qxE "SDL [0-9.]+" "$WORK/out" \
        || fail "--version: $(cat "$WORK/out")"
else
    echo "skipped: the /dev/mem rows: $why"
fi
# SDL video and the display fail before anything of the shutdown runs: the process exits at
# once, and the hardware's release still runs on the way out.
row "SDL video cannot start" 255 err "Can't init default SDL video driver: .+" "0 0" -- \
    env SDL_VIDEODRIVER=no-such-driver "$WIZVIEW_SIMULATED"
row "no first display" 255 err "Can't attach to first display: fake: no display for this test" "0 0" -- \
    env SDL_VIDEODRIVER=offscreen "$FAKE_NO_DISPLAY"
row "no window" 1 err "Can't create window: .+" "0 0" -- env SDL_VIDEODRIVER=dummy "$WIZVIEW_SIMULATED"
row "no GL context" 1 err "Can't create OpenGL ES context: fake: no context for this test" "0 0" -- \
    env SDL_VIDEODRIVER=offscreen "$FAKE_NO_CONTEXT"
row "GL context not current" 1 err "Can't set current OpenGL ES context: fake: cannot make the context current" "0 0" -- \
    env SDL_VIDEODRIVER=offscreen "$FAKE_NOT_CURRENT"
