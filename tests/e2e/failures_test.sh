#!/usr/bin/env bash
# Start-up failures that the environment can produce: each gives its line and status.
. "$(dirname "$0")/lib.sh"

# run_case NAME EXPECTED_STATUS STREAM PATTERN [ENV...] -- [ARGS...]
run_case() {
    local name=$1 expected=$2 stream=$3 pattern=$4
    shift 4
    local env=()
    while [ "$1" != -- ]; do env+=("$1"); shift; done
    shift
    local status=0
    # Bounded: a run that should fail at once and goes on instead ends with 124.
    (cd "$WORK" && timeout $((30 * PATIENCE)) env "${env[@]}" "$WIZVIEW" "$@" >"$WORK/out" 2>"$WORK/err") || status=$?
    [ "$status" -eq "$expected" ] || fail "$name: status $status, expected $expected"
    grep -qE "$pattern" "$WORK/$stream" || fail "$name: std$stream lacks /$pattern/"
    echo "ok: $name"
}

run_case "unknown video driver" 255 err "^Can't init default SDL video driver: .+" SDL_VIDEODRIVER=no-such-driver --
[ -s "$WORK/out" ] && fail "unknown video driver: unexpected output: $(cat "$WORK/out")"
run_case "dummy video driver" 1 err "^Can't create window: .+" SDL_VIDEODRIVER=dummy --
# No display and no driver asked for: a failure to start video, not an invisible run.
run_case "no display" 255 err "^Can't init default SDL video driver: .+" -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER --
[ -s "$WORK/out" ] && fail "no display: unexpected output: $(cat "$WORK/out")"
# Nor a Wayland session: the one line is all the user reads, nothing from the libraries SDL tries.
run_case "no display, no Wayland session" 255 err "^Can't init default SDL video driver: .+" \
    -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR --
[ "$(wc -l < "$WORK/err")" -eq 1 ] || fail "no Wayland session: standard error holds more than the one line: $(head -n 3 "$WORK/err")"
# The offscreen driver asked for by name is used.
run_case "offscreen asked for" 0 out "^No data loaded\.$" -u DISPLAY SDL_VIDEODRIVER=offscreen -- "$WORK/no such model.osg"

start_xvfb
run_case "missing model" 0 out "^No data loaded\.$" -- "$WORK/no such model.osg"
[ "$(cat "$WORK/out")" = "No data loaded." ] || fail "missing model: stdout is not exactly the one line"
run_case "an unknown option is a model name" 0 out "^No data loaded\.$" -- --no-such-option

# The thread that reads the model cannot start (the probe makes every pthread_create fail,
# as where no stack can be had for it; llvmpipe then starts no threads of its own, which
# would not start either and leave its context waiting for them).
echo 'Group { }' > "$WORK/empty.osg"
probe_on
PROBE_NO_THREADS=1 LP_NUM_THREADS=0 start_viewer "$WORK/empty.osg"
probe_off
wait_viewer
[ "$STATUS" -eq 0 ] || fail "no reading thread: status $STATUS, expected 0"
[ "$(cat "$WORK/out")" = "No data loaded." ] || fail "no reading thread: stdout is '$(cat "$WORK/out")'"
grep -qx "Can't start a thread to read $WORK/empty.osg" "$WORK/err" || fail "no reading thread: stderr lacks the line: $(head -n 3 "$WORK/err")"
echo "ok: no reading thread: one line, No data loaded., status 0"
