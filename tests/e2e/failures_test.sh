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
    (cd "$WORK" && env "${env[@]}" "$WIZVIEW" "$@" >"$WORK/out" 2>"$WORK/err") || status=$?
    [ "$status" -eq "$expected" ] || fail "$name: status $status, expected $expected"
    grep -qE "$pattern" "$WORK/$stream" || fail "$name: std$stream lacks /$pattern/"
    echo "ok: $name"
}

run_case "unknown video driver" 255 err "^Can't init default SDL video driver: .+" SDL_VIDEODRIVER=no-such-driver --
[ -s "$WORK/out" ] && fail "unknown video driver: unexpected output: $(cat "$WORK/out")"
run_case "dummy video driver" 1 err "^Can't create window: .+" SDL_VIDEODRIVER=dummy --

start_xvfb
run_case "missing model" 0 out "^No data loaded\.$" -- "$WORK/no such model.osg"
[ "$(cat "$WORK/out")" = "No data loaded." ] || fail "missing model: stdout is not exactly the one line"
