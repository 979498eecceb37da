#!/usr/bin/env bash
# Inventor models of our own, of the two node kinds that have drawn with GL errors: a NURBS
# surface (the reader, without a GL context to tessellate it, leaves a primitive set of no
# mode, which wizview leaves out and names) and a 3D text. Each draws its frames with no
# GL error (Mesa's MESA_DEBUG lines, the scene graph's own check) and ends with status 0.
. "$(dirname "$0")/lib.sh"

mkdir -p "$WORK/cwd"
cat >"$WORK/cwd/surface.iv" <<'MODEL'
#Inventor V2.1 ascii
Separator {
  Material { diffuseColor 0.8 0.5 0.2 }
  Coordinate3 { point [ -1 -1 0, 0 -1 1, 1 -1 0, -1 0 1, 0 0 2, 1 0 1, -1 1 0, 0 1 1, 1 1 0 ] }
  NurbsSurface {
    numUControlPoints 3
    numVControlPoints 3
    uKnotVector [ 0 0 0 1 1 1 ]
    vKnotVector [ 0 0 0 1 1 1 ]
  }
}
MODEL
cat >"$WORK/cwd/text.iv" <<'MODEL'
#Inventor V2.1 ascii
Separator {
  Material { diffuseColor 0.2 0.6 0.9 }
  Font { size 2 }
  Text3 { string [ "wiz", "view" ] parts ALL }
}
MODEL

start_xvfb
export MESA_DEBUG=1 OSG_RUN_FRAME_COUNT=30
for row in "surface.iv:surface.iv: 1 primitive sets of no vertices or no GL primitive mode, left out" "text.iv:"; do
    model=${row%%:*} notice=${row#*:}
    start_viewer "$model"
    wait_viewer 60
    [ "$STATUS" -eq 0 ] || fail "$model: status $STATUS"
    grep -q 'loaded successfully' "$WORK/err" || fail "$model: the Inventor reader did not read it"
    errors=$(grep -E '^Mesa: User error|detected OpenGL error' "$WORK/err" | sort | uniq -c || true)
    [ -z "$errors" ] || fail "$model: GL errors: $errors"
    if [ -n "$notice" ]; then
        grep -qxF "$notice" "$WORK/err" || fail "$model: no notice '$notice'"
    else
        ! grep -q 'left out' "$WORK/err" || fail "$model: $(grep 'left out' "$WORK/err")"
    fi
    echo "ok: $model: $OSG_RUN_FRAME_COUNT frames, no GL error${notice:+, and '$notice'}"
done
