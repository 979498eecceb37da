#!/usr/bin/env bash
# A GL context that cannot be made, or made current: the line, status 1, and the context
# deleted exactly when one was made. Runs copies of wizview linked with fakes of those calls.
set -euo pipefail
: "${FAKE_NO_CONTEXT:?}" "${FAKE_NOT_CURRENT:?}"
err=$(mktemp)
trap 'rm -f "$err"' EXIT

check() {  # BINARY PATTERN REPORT
    local status=0
    SDL_VIDEODRIVER=offscreen "$1" >/dev/null 2>"$err" || status=$?
    [ "$status" -eq 1 ] || { echo "FAIL: $1 gave status $status" >&2; cat "$err" >&2; exit 1; }
    grep -qE "$2" "$err" || { echo "FAIL: $1: no /$2/ on stderr" >&2; cat "$err" >&2; exit 1; }
    grep -qx "$3" "$err" || { echo "FAIL: $1: expected '$3'" >&2; cat "$err" >&2; exit 1; }
    echo "ok: $(head -n 1 "$err"); $3"
}

check "$FAKE_NO_CONTEXT" "^Can't create OpenGL ES context: fake: no context for this test$" \
    "fake: contexts made 0, deleted 0, others deleted 0"
check "$FAKE_NOT_CURRENT" "^Can't set current OpenGL ES context: fake: cannot make the context current$" \
    "fake: contexts made 1, deleted 1, others deleted 0"
