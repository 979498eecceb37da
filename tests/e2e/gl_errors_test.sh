#!/usr/bin/env bash
# No GL error of wizview's, in the context this build draws with (GL_CONTEXT names it:
# OpenGL ES 1.1 or desktop GL): none is left after start-up (the first swap, before the
# scene graph draws anything), none after the frames drawn with every overlay of the controls
# on (statistics at their fullest, and the help), and every error the GL reports in the
# whole run (Mesa's MESA_DEBUG lines) is one of the scene graph's own, listed below.
. "$(dirname "$0")/../handheld/lib.sh"
: "${PROBE:?}" "${GL_CONTEXT:?GL_CONTEXT must be 'OpenGL ES-CM 1.1' or 'Compatibility Profile'}"

# The scene graph's own errors in its OpenGL ES 1 build, each in every run that draws a
# texture (its text's glyphs are textures): osg::GLExtensions' constructor asks for
# GL_MAX_3D_TEXTURE_SIZE, and osg::Texture::applyTexParameters sets GL_TEXTURE_LOD_BIAS, a
# texture parameter OpenGL ES 1 does not have. Desktop GL reports none.
known=()
case $GL_CONTEXT in
    "OpenGL ES-CM 1.1")
        known=("GL_INVALID_ENUM in glGetIntegerv(pname=GL_MAX_3D_TEXTURE_SIZE)"
               "GL_INVALID_ENUM in glTexParameter(pname=GL_TEXTURE_LOD_BIAS)") ;;
esac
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
press_escape
wait_viewer
[ "$STATUS" -eq 0 ] || fail "status $STATUS"

version=$(sed -n 's/^probe: GL version //p' "$WORK/err")
case $version in *"$GL_CONTEXT"*) ;; *) fail "the context is '$version', not $GL_CONTEXT" ;; esac
grep -qx 'probe: provoked GL error 0x0500' "$WORK/err" || fail "the probe's provoked error did not read back"
grep -qxF "Mesa: User error: $provoked" "$WORK/err" || fail "the GL reported no errors (is MESA_DEBUG honoured?)"
left=$(grep '^probe: GL error' "$WORK/err" || true)
[ -z "$left" ] || fail "GL errors left for the frame loop to see: $left"
unknown=$(sed -n 's/^Mesa: User error: //p' "$WORK/err" | grep -vxF "$provoked" |
          { if [ ${#known[@]} -gt 0 ]; then grep -vxF "$(printf '%s\n' "${known[@]}")"; else cat; fi; } || true)
[ -z "$unknown" ] || fail "GL errors not known as the scene graph's own: $(sort -u <<<"$unknown")"
theirs=$(sed -n 's/^Mesa: User error: //p' "$WORK/err" | grep -vxF "$provoked" | sort | uniq -c | sed 's/^ *//' | paste -sd';' || true)
echo "ok: $version: no GL error after start-up, nor after $(frames_drawn) frames with the statistics and the help; the GL reported only the scene graph's own: ${theirs:-none}"
