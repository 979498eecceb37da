#!/usr/bin/env bash
# A mouse drag prints md, mm and mu lines in window coordinates and turns the model.
. "$(dirname "$0")/lib.sh"

start_xvfb
start_viewer
wait_window
wait_for_model "$WORK/before.png"
settle "$WORK/before.png"

xdotool mousemove $((WIN_X + 100)) $((WIN_Y + 120))
wait_line '^mm x=100 y=120 ' "the pointer at 100, 120"
xdotool mousedown 1
wait_line '^md x=100 y=120$' "the press at 100, 120"
# Each move is a record of its own, whichever frame takes it: the last one's line is enough.
for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove $((WIN_X + 100 + step * 10)) $((WIN_Y + 120 + step * 5))
done
wait_line '^mm x=180 y=160 ' "the last move of the drag"
hold_still
xdotool mouseup 1
wait_line '^mu x=180 y=160$' "the release at 180, 160"
settle "$WORK/after.png"
press_escape
wait_viewer
[ "$STATUS" -eq 0 ] || fail "status $STATUS"

changed=$(changed_pixels "$WORK/before.png" "$WORK/after.png")
[ "$changed" -gt 1000 ] || fail "the drag changed only $changed pixels"

grep -E '^(md|mm|mu) ' "$WORK/out" > "$WORK/mouse" || fail "no mouse lines"
grep -qvE '^(md x=-?[0-9]+ y=-?[0-9]+|mu x=-?[0-9]+ y=-?[0-9]+|mm x=-?[0-9]+ y=-?[0-9]+ dx=-?[0-9]+ dy=-?[0-9]+)$' \
    "$WORK/mouse" && fail "a malformed mouse line: $(grep -vE '^m[mdu] x=' "$WORK/mouse" | head -1)"
down=$(grep -n '^md x=100 y=120$' "$WORK/mouse" | head -1 | cut -d: -f1)
up=$(grep -n '^mu x=180 y=160$' "$WORK/mouse" | head -1 | cut -d: -f1)
last_move=$(grep -n '^mm x=180 y=160 ' "$WORK/mouse" | tail -1 | cut -d: -f1)
[ -n "$down" ] || fail "no 'md x=100 y=120' line"
[ -n "$up" ] || fail "no 'mu x=180 y=160' line"
[ -n "$last_move" ] || fail "no 'mm x=180 y=160' line"
[ "$down" -lt "$last_move" ] && [ "$last_move" -lt "$up" ] || fail "md, mm and mu are out of order"
echo "ok: md, mm, mu at window coordinates; $changed pixels changed"
