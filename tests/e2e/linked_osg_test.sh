#!/usr/bin/env bash
# The OpenGL ES 1 build links the scene graph it was configured with (OSG_LIBRARY_DIR,
# OSG_INCLUDE_DIR) and no other: that one is built for OpenGL ES 1, the viewer finds its
# libraries there by its run path, links OpenGL ES 1 and no desktop GL, and while it runs
# every library and plugin of the scene graph in its memory comes from that folder. The only
# desktop GL libraries in its memory are those SDL's X11 video opens itself (it loads
# libGL.so.1 to look for GLX before it takes EGL for an ES context, and never unloads it),
# as the loader's own record (LD_DEBUG=files) shows. An armel build runs under qemu-user,
# whose memory map shows the emulated program's files.
# The handheld build (GLES_STANDIN set) links GL ES by the handheld's name,
# libopengles_lite.so, and none of Mesa's; in memory that name is the stand-in GLES_STANDIN,
# not the library of that name the build was linked with.
. "$(dirname "$0")/lib.sh"
: "${OSG_LIBRARY_DIR:?}" "${OSG_INCLUDE_DIR:?}" "${WIZVIEW_BINARY:?}"

grep -qx '#define OSG_GLES1_AVAILABLE' "$OSG_INCLUDE_DIR/osg/GL" || fail "$OSG_INCLUDE_DIR/osg/GL: not built for OpenGL ES 1"
readelf -d "$WIZVIEW_BINARY" | grep -qE "RUNPATH.*(\\[|:)$OSG_LIBRARY_DIR(\\]|:)" ||
    fail "the run path does not name $OSG_LIBRARY_DIR: $(readelf -d "$WIZVIEW_BINARY" | grep -E 'RPATH|RUNPATH')"
needed=$(readelf -d "$WIZVIEW_BINARY" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
gles=libGLESv1_CM.so.1
[ -n "${GLES_STANDIN:-}" ] && gles=libopengles_lite.so
grep -qx "$gles" <<<"$needed" || fail "does not link OpenGL ES 1 as $gles: $needed"
if [ -n "${GLES_STANDIN:-}" ]; then
    grep -qxE 'lib(GLESv1_CM\.so\.1|EGL\.so\.1)' <<<"$needed" && fail "links Mesa's GL ES or EGL by name: $needed"
fi
grep -qE '^lib(GL|OpenGL|GLX)\.so' <<<"$needed" && fail "links desktop GL: $needed"
# scene_graph_files LIST: the scene graph's libraries and plugins in a list of paths.
scene_graph_files() { grep -E '/(libosg[A-Za-z]*|libOpenThreads)\.so|/osgPlugins-' "$1" | sort -u || true; }
# LIST_LIBRARIES: ldd, or for an armel build the armel loader's listing under the emulator.
${LIST_LIBRARIES:-ldd} "$WIZVIEW_BINARY" | sed -n 's/.* => \(.*\) (.*/\1/p' > "$WORK/linked"
[ -n "$(scene_graph_files "$WORK/linked")" ] || fail "ldd lists no scene graph library"
others=$(scene_graph_files "$WORK/linked" | grep -v "^$OSG_LIBRARY_DIR/" || true)
[ -z "$others" ] || fail "links scene graph libraries from elsewhere: $others"

start_xvfb
if [ -n "${EMULATED:-}" ]; then
    export QEMU_SET_ENV=LD_DEBUG=files
else
    export LD_DEBUG=files
fi
start_viewer
unset QEMU_SET_ENV LD_DEBUG
wait_window
wait_for_model "$WORK/ship.png"
awk '{ print $6 }' "/proc/$VIEWER_PID/maps" > "$WORK/mapped"
if [ -n "${GLES_STANDIN:-}" ]; then
    lite=$(grep '/libopengles_lite\.so$' "$WORK/mapped" | sort -u)
    [ "$lite" = "$(realpath "$GLES_STANDIN")" ] || fail "libopengles_lite.so in memory is '$lite', not the stand-in $GLES_STANDIN"
fi
loaded=$(scene_graph_files "$WORK/mapped")
grep -q "/osgPlugins-[^/]*/osgdb_osg\.so$" <<<"$loaded" || fail "no .osg plugin in memory: $loaded"
others=$(grep -v "^$OSG_LIBRARY_DIR/" <<<"$loaded" || true)
[ -z "$others" ] || fail "scene graph files from elsewhere in memory: $others"
# opened_by FILE: the library whose dlopen brought FILE in, directly or through the
# libraries that needed or opened FILE in turn: SDL's, or the last one found. From the
# loader's "file=NAME [0];  needed by|dynamically loaded by PATH" lines.
opened_by() {
    sed -nE 's/^ *[0-9]+:[[:space:]]*file=([^ ]+) \[[0-9]+\];  (needed by|dynamically loaded by) ([^ ]+) .*/\1 \2 \3/p' "$WORK/err" |
        awk -v file="$1" '
            { sub(/.*\//, "", $NF); kind[$1] = ($2 == "needed") ? "needed" : "dlopen"; parent[$1] = $NF }
            END {
                for (step = 0; step < 20; step++) {
                    name = ""
                    for (n in kind) if (file == n || index(file, n ".") == 1) name = n
                    if (name == "") break
                    file = parent[name]
                    if (kind[name] == "dlopen" && file ~ /^libSDL2-2\.0\.so/) break
                }
                print file
            }'
}
desktop_gl=$(grep -E '/lib(GL|GLX|GLX_[a-z]+|OpenGL)\.so' "$WORK/mapped" | sort -u || true)
for path in $desktop_gl; do
    by=$(opened_by "${path##*/}")
    case $by in libSDL2-2.0.so*) ;; *) fail "desktop GL in memory not opened by SDL: $path (opened by '${by:-nobody known}')" ;; esac
done
press_escape
wait_viewer
[ "$STATUS" -eq 0 ] || fail "status $STATUS"
echo "ok: built for OpenGL ES 1; run path, ldd and the running viewer's $(wc -l <<<"$loaded") scene graph files all in $OSG_LIBRARY_DIR; desktop GL in memory: $(for p in $desktop_gl; do printf '%s ' "${p##*/}"; done)only from SDL's X11 video"
