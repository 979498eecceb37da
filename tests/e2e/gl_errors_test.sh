#!/usr/bin/env bash
# No GL error in the context this build draws with (GL_CONTEXT names it: OpenGL ES 1.1 or
# desktop GL), neither wizview's nor the scene graph's: none is left after start-up (the
# first swap, before the scene graph draws anything), none after the frames drawn with every
# overlay of the controls on (statistics at their fullest, and the help) and a screenshot,
# the GL reports none in the whole run (Mesa's MESA_DEBUG lines) but the one the probe
# provokes, and the scene graph prints no warning.
. "$(dirname "$0")/../handheld/lib.sh"
: "${PROBE:?}" "${GL_CONTEXT:?GL_CONTEXT must be 'OpenGL ES-CM 1.1' or 'Compatibility Profile'}"

provoked="GL_INVALID_ENUM in glEnable(GL_TRUE)"  # the probe's own at the first swap: glEnable(1)

start_xvfb
export MESA_DEBUG=1 PROBE_EVENTS=1 PROBE_GL_ERRORS=1
probe_on
start_viewer
probe_off
wait_window
wait_for_model "$WORK/ship.png"
xdotool mousemove $((WIN_X + 319)) $((WIN_Y + 239))

# Frame rate, then the scene's statistics; the help over them.
for key in f f Tab; do
    downs=$(grep -c '^probe: event key-down' "$WORK/err" || true)
    xdotool key "$key"
    wait_probe_lines '^probe: event key-down' $((downs + 1)) "$key"
done
wait_probe_lines '^probe: frame$' $(( $(frames_drawn) + 3 )) "frames with the overlays on"
shot "$WORK/overlays.png"
[ "$(changed_pixels "$WORK/ship.png" "$WORK/overlays.png")" -gt 2000 ] || fail "the overlays did not show"
# A screenshot: the window read back.
xdotool key Return
wait_line '^screenshot wizview-1\.png$' "the screenshot's Return"
[ -s "$WORK/cwd/wizview-1.png" ] || fail "the screenshot wrote no wizview-1.png"
wait_probe_lines '^probe: frame$' $(( $(frames_drawn) + 2 )) "frames after the screenshot"
press_escape
wait_viewer
[ "$STATUS" -eq 0 ] || fail "status $STATUS"

version=$(sed -n 's/^probe: GL version //p' "$WORK/err")
case $version in *"$GL_CONTEXT"*) ;; *) fail "the context is '$version', not $GL_CONTEXT" ;; esac
grep -qx 'probe: provoked GL error 0x0500' "$WORK/err" || fail "the probe's provoked error did not read back"
grep -qxF "Mesa: User error: $provoked" "$WORK/err" || fail "the GL reported no errors (is MESA_DEBUG honoured?)"
left=$(grep '^probe: GL error' "$WORK/err" || true)
[ -z "$left" ] || fail "GL errors left for the frame loop to see: $left"
errors=$(sed -n 's/^Mesa: User error: //p' "$WORK/err" | grep -vxF "$provoked" | sort | uniq -c | sed 's/^ *//' || true)
[ -z "$errors" ] || fail "the GL reported errors: $(paste -sd';' <<<"$errors")"
notices=$(grep -v '^probe: \|^Mesa: ' "$WORK/err" || true)
[ -z "$notices" ] || fail "the scene graph printed: $(head -n 5 <<<"$notices")"
echo "ok: $version: no GL error after start-up, nor after $(frames_drawn) frames with the statistics, the help and a screenshot, none reported by the GL in the whole run, no warning"
