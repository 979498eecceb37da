#!/usr/bin/env bash
# Standard output is a live stream of wizview's own lines: through a pipe, a click's line
# arrives while the viewer runs; OpenSceneGraph's notices go to standard error, at any
# OSG_NOTIFY_LEVEL.
. "$(dirname "$0")/lib.sh"

own_lines='^(md x=-?[0-9]+ y=-?[0-9]+|mu x=-?[0-9]+ y=-?[0-9]+|mm x=-?[0-9]+ y=-?[0-9]+ dx=-?[0-9]+ dy=-?[0-9]+|[0-9]+ frames in [0-9.e+-]+ seconds = [0-9.e+-]+ FPS|No data loaded\.|Using tslib touchscreen)$'

start_xvfb

# 1. Through a pipe, with the scene graph's informational notices on.
mkfifo "$WORK/pipe"
cat < "$WORK/pipe" > "$WORK/piped" &
HELPER_PIDS+=($!)
mkdir -p "$WORK/cwd"
(cd "$WORK/cwd" && OSG_NOTIFY_LEVEL=INFO exec "$WIZVIEW" >"$WORK/pipe" 2>"$WORK/err") &
VIEWER_PID=$!
wait_window
wait_for_model "$WORK/ship.png"
clicked=$(date +%s%N)
xdotool mousemove $((WIN_X + 50)) $((WIN_Y + 60)) click 1
for _ in $(seq $((100 * PATIENCE))); do
    grep -q '^md x=50 y=60$' "$WORK/piped" && break
    sleep 0.05
done
took=$(( ($(date +%s%N) - clicked) / 1000000 ))
grep -q '^md x=50 y=60$' "$WORK/piped" || fail "the click's line never came through the pipe"
kill -0 "$VIEWER_PID" 2>/dev/null || fail "the viewer had ended"
press_escape
wait_viewer
[ "$STATUS" -eq 0 ] || fail "status $STATUS"
if grep -vqE "$own_lines" "$WORK/piped"; then
    fail "standard output holds other lines: $(grep -vE "$own_lines" "$WORK/piped" | head -n 3)"
fi
[ -s "$WORK/err" ] || fail "OSG_NOTIFY_LEVEL=INFO printed nothing on standard error"
echo "ok: the click's line came through the pipe after $took ms; standard output holds only wizview's lines; $(wc -l < "$WORK/err") notice lines on standard error"

# 2. A model whose reader prints a notice before giving up.
echo "not a model" > "$WORK/junk.mdl"
(cd "$WORK/cwd" && exec "$WIZVIEW" "$WORK/junk.mdl" >"$WORK/out" 2>"$WORK/err") || fail "status $?"
[ "$(cat "$WORK/out")" = "No data loaded." ] || fail "standard output: $(cat "$WORK/out")"
grep -q "not a valid .mdl file" "$WORK/err" || fail "the reader's notice is not on standard error"
echo "ok: a reader's notice goes to standard error; standard output is only 'No data loaded.'"
