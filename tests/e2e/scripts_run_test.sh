#!/usr/bin/env bash
# scripts/run on a machine without a display saves a screenshot that shows the spaceship.
. "$(dirname "$0")/lib.sh"
: "${SOURCE_DIR:?}"
rm -f "$SOURCE_DIR/build/screenshot.png"
env -u DISPLAY "$SOURCE_DIR/scripts/run" >"$WORK/out" 2>"$WORK/err" || fail "scripts/run failed"
grep -q "Screenshot saved to $SOURCE_DIR/build/screenshot.png" "$WORK/out" || fail "it did not say where the picture is"
grep -qE '^[0-9]+ frames in .* FPS$' "$WORK/out" || fail "no frame-rate line"
pixels=$(model_pixels "$SOURCE_DIR/build/screenshot.png")
[ "$pixels" -gt 5000 ] || fail "the screenshot shows only $pixels pixels of the model"
echo "ok: build/screenshot.png shows $pixels pixels of the model"
