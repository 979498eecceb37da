#!/usr/bin/env bash
# The OpenGL ES 1 build links the scene graph it was configured with (OSG_LIBRARY_DIR,
# OSG_INCLUDE_DIR) and no other: that one is built for OpenGL ES 1, the viewer finds its
# libraries there by its run path, links OpenGL ES 1 and no desktop GL, and while it runs
# every library and plugin of the scene graph in its memory comes from that folder. An armel
# build runs under qemu-user, whose memory map shows the emulated program's files.
. "$(dirname "$0")/lib.sh"
: "${OSG_LIBRARY_DIR:?}" "${OSG_INCLUDE_DIR:?}" "${WIZVIEW_BINARY:?}"

grep -qx '#define OSG_GLES1_AVAILABLE' "$OSG_INCLUDE_DIR/osg/GL" || fail "$OSG_INCLUDE_DIR/osg/GL: not built for OpenGL ES 1"
readelf -d "$WIZVIEW_BINARY" | grep -q "RUNPATH.*\[$OSG_LIBRARY_DIR[]:]" ||
    fail "the run path is not $OSG_LIBRARY_DIR: $(readelf -d "$WIZVIEW_BINARY" | grep -E 'RPATH|RUNPATH')"
needed=$(readelf -d "$WIZVIEW_BINARY" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
grep -qx 'libGLESv1_CM.so.1' <<<"$needed" || fail "does not link OpenGL ES 1: $needed"
grep -qE '^lib(GL|OpenGL|GLX)\.so' <<<"$needed" && fail "links desktop GL: $needed"
# scene_graph_files LIST: the scene graph's libraries and plugins in a list of paths.
scene_graph_files() { grep -E '/(libosg[A-Za-z]*|libOpenThreads)\.so|/osgPlugins-' "$1" | sort -u || true; }
# LIST_LIBRARIES: ldd, or for an armel build the armel loader's listing under the emulator.
${LIST_LIBRARIES:-ldd} "$WIZVIEW_BINARY" | sed -n 's/.* => \(.*\) (.*/\1/p' > "$WORK/linked"
[ -n "$(scene_graph_files "$WORK/linked")" ] || fail "ldd lists no scene graph library"
others=$(scene_graph_files "$WORK/linked" | grep -v "^$OSG_LIBRARY_DIR/" || true)
[ -z "$others" ] || fail "links scene graph libraries from elsewhere: $others"

start_xvfb
start_viewer
wait_window
wait_for_model "$WORK/ship.png"
awk '{ print $6 }' "/proc/$VIEWER_PID/maps" > "$WORK/mapped"
loaded=$(scene_graph_files "$WORK/mapped")
grep -q "/osgPlugins-[^/]*/osgdb_osg\.so$" <<<"$loaded" || fail "no .osg plugin in memory: $loaded"
others=$(grep -v "^$OSG_LIBRARY_DIR/" <<<"$loaded" || true)
[ -z "$others" ] || fail "scene graph files from elsewhere in memory: $others"
press_escape
wait_viewer
[ "$STATUS" -eq 0 ] || fail "status $STATUS"
echo "ok: built for OpenGL ES 1; run path, ldd and the running viewer's $(wc -l <<<"$loaded") scene graph files all in $OSG_LIBRARY_DIR"
