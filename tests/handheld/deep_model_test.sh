#!/usr/bin/env bash
# Deeply nested models: Groups inside Groups around one triangle. The scene graph's reader
# recurses once a level. What it reads on a program's main thread (read_model), wizview
# reads on its reading thread, under the default stack limit and without a limit (where a
# thread's default stack is far smaller than the main thread's may grow). A model too deep
# for any stack ends the run by SIGSEGV on the reading thread, with one line naming the
# signal and the model, and the timer stopped.
. "$(dirname "$0")/lib.sh"
require_standin
: "${READ_MODEL:?READ_MODEL must name the main-thread reader}"

# nested DEPTH FILE
nested() {
    awk -v n="$1" 'BEGIN {
        for (i = 0; i < n; i++) print "Group {";
        print "Geode { Geometry { PrimitiveSets 1 { DrawArrays TRIANGLES 0 3 } VertexArray 3 { 0 0 0 1 0 0 0 1 0 } } }";
        for (i = 0; i < n; i++) print "}";
    }' > "$2"
}

start_xvfb
for limit in default unlimited; do
    run() { if [ "$limit" = default ]; then "$@"; else (ulimit -s unlimited && exec "$@"); fi; }
    # The deepest of these the main thread reads (a sanitized or emulated build's frames differ).
    depth=
    for d in 16000 8000 4000; do
        nested "$d" "$WORK/nested.osg"
        if [ "$(run "$READ_MODEL" "$WORK/nested.osg" 2>/dev/null)" = read ]; then depth=$d; break; fi
    done
    [ -n "$depth" ] || fail "$limit: the main thread reads none of the nested models"
    create_image
    mkdir -p "$WORK/cwd"
    (cd "$WORK/cwd" && run "$STANDIN" "$IMAGE" -- env OSG_RUN_FRAME_COUNT=2 "$WIZVIEW" "$WORK/nested.osg" >"$WORK/out" 2>"$WORK/err") &
    VIEWER_PID=$!
    wait_viewer 120
    [ "$STATUS" -eq 0 ] || fail "$limit stack limit: $depth levels: status $STATUS"
    grep -q "No data loaded." "$WORK/out" && fail "$limit stack limit: $depth levels, read on a main thread, not loaded"
    expect_registers "$limit stack limit: after $depth levels" 0 0 $((0x23)) 0
    echo "ok: $limit stack limit: $depth levels, as many as a main thread reads, loaded and drawn"
done

# Far deeper than any stack here: the reader overflows its stack.
nested 100000 "$WORK/deep.osg"
create_image
start_handheld_viewer -- "$WORK/deep.osg"
wait_viewer 120
[ "$STATUS" -eq $((128 + $(kill -l SEGV))) ] || fail "100 000 levels: status $STATUS, expected SIGSEGV's"
expected="Ended by SIGSEGV while reading $WORK/deep.osg"
# (Under the emulator qemu-arm adds a line of its own as the program ends by the signal.)
grep -vx -e "$expected" -e 'qemu: uncaught target signal 11 (Segmentation fault) - core dumped' "$WORK/err" &&
    fail "100 000 levels: standard error holds more than '$expected'"
[ "$(grep -cx -e "$expected" "$WORK/err")" -eq 1 ] || fail "100 000 levels: no '$expected' on standard error"
expect_registers "after 100 000 levels" 0 0 $((0x23)) 0
echo "ok: 100 000 levels: '$expected', ended by SIGSEGV, the timer stopped"
