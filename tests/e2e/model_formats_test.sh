#!/usr/bin/env bash
# The models people bring, in every format of the table below, each written by our own
# tool (MAKE_MODEL_CORPUS, the desktop build's tools/make_model_corpus.cpp): this build
# reads each and draws it as the desktop build (DESKTOP_WIZVIEW) does, up to a few pixels;
# no file is left unread ("No data loaded.", a plugin not found), and the scene graph
# prints nothing on standard error but the lws reader's line. With BUNDLE (the handheld build's
# tarball), the bundle's start script runs each model instead, on the stand-in handheld,
# its picture read from /dev/fb0 (see handheld/bundle_test.sh).
# PICTURES=FOLDER keeps every picture there.
. "$(dirname "$0")/../handheld/lib.sh"
. "$(dirname "$0")/../handheld/framebuffer.sh"
: "${MAKE_MODEL_CORPUS:?}" "${DESKTOP_WIZVIEW:?}"
[ -x "$DESKTOP_WIZVIEW" ] || fail "no desktop viewer at $DESKTOP_WIZVIEW: build it first (scripts/build default)"
# Pixels of 76800 that may differ by more than 2 %: the edges of texels drawn nearest (the
# md2 reader's skins) fall a pixel apart in 200 or so between the two GLs.
tolerance=400

# format | file | what the reader makes of it
formats='
3ds        box.3ds           triangles, a material per face
ac         box.ac            indexed quads, a material per face
dae        box.dae           polygon lists, a material per face
dxf        box.dxf           faces coloured by layer
lwo        box.lwo           polygons, a surface per face
lws        box.lws           a scene loading box.lwo
md2        box.md2           a frame of triangles, a skin in png
obj        box.obj           polygons with box.mtl materials
normals    short-normals.obj normals half a unit long
ply        box.ply           indexed quads, vertex colours
stl        box.stl           triangles
x          box.x             polygons, materials, a texture in png
bsp        map.bsp           a polygon face, a tga texture and a lightmap of another internal format
osg        primitives.osg    quads, quad strips, polygons (indexed and not), flat shading, a png texture
osgt       primitives.osgt   the same, through the serializers
osgb       primitives.osgb   the same, binary
ive        primitives.ive    the same, its texture inside
png        image-png.osg     a square textured from checker.png
jpeg       image-jpg.osg     ... checker.jpg
bmp        image-bmp.osg     ... checker.bmp
tga        image-tga.osg     ... checker.tga
rgb        image-rgb.osg     ... checker.rgb
dds        image-dds.osg     ... checker.dds
gif        image-gif.osg     ... checker.gif
'
# What a reader says on standard error about these files, and may.
allowed_notices='^Loading object "'

CORPUS="$WORK/corpus"
mkdir -p "$CORPUS"
"$MAKE_MODEL_CORPUS" "$CORPUS" || fail "the corpus could not be written"
[ -z "${PICTURES:-}" ] || mkdir -p "$PICTURES"
keep() { [ -z "${PICTURES:-}" ] || cp "$1" "$PICTURES/$2"; }

# check_output FORMAT: the run read its model, and said nothing it may not.
check_output() {
    grep -qx 'No data loaded\.' "$WORK/out" && fail "$1: No data loaded."
    local notices
    notices=$(grep -v "$allowed_notices" "$WORK/err" || true)
    [ -z "$notices" ] || fail "$1: the scene graph printed: $(head -n 3 <<<"$notices")"
}

# viewer_picture FILE PICTURE WHAT: the corpus's FILE in the viewer (WIZVIEW) on this X
# server, its settled picture as PICTURE.
viewer_picture() {
    start_viewer "$CORPUS/$1"
    wait_window
    wait_for_model "$WORK/first.png"
    settle "$2"
    press_escape
    wait_viewer
    [ "$STATUS" -eq 0 ] || fail "$3 on $1: status $STATUS"
    check_output "$3 on $1"
}

# The desktop build's pictures, on an X server of its own.
viewer=$WIZVIEW
WIZVIEW=$DESKTOP_WIZVIEW
start_xvfb
while read -r format file _; do
    [ -n "$format" ] || continue
    echo "$format: the desktop build"
    viewer_picture "$file" "$WORK/desktop-$format.png" "the desktop build"
    keep "$WORK/desktop-$format.png" "desktop-$format.png"
done <<<"$formats"
WIZVIEW=$viewer

# picture_off FORMAT FILE: this build's picture of FILE (the bundle's, from /dev/fb0, with
# BUNDLE), and into `off` how many of its pixels are off the desktop build's (for the
# bundle's, beyond RGB565 rounding).
picture_off() {
    if [ -n "${BUNDLE:-}" ]; then
        create_image
        start_bundle "$CORPUS/$2"
        fb_wait_for_model "$WORK/first.png"
        fb_settle "$WORK/$1.png"
        escape_button_quits "$2"
        check_output "the bundle on $2"
        off=$(off_565 "$WORK/desktop-$1.png" "$WORK/$1.png.raw")
    else
        viewer_picture "$2" "$WORK/$1.png" "this build"
        off=$(changed_pixels "$WORK/$1.png" "$WORK/desktop-$1.png")
    fi
    keep "$WORK/$1.png" "$1.png"
}

if [ -n "${BUNDLE:-}" ]; then
    # The bundle on the stand-in handheld: no X server.
    kill "$XVFB_PID"
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=
    unset DISPLAY SDL_VIDEODRIVER
    require_standin
    : "${GLES_STANDIN:?GLES_STANDIN must name the stand-in libopengles_lite.so}"
    unpack_bundle "$BUNDLE"
    make_bundle_root
fi
drawer="this build"
[ -z "${BUNDLE:-}" ] || drawer="the bundle"
results=()
while read -r format file _; do
    [ -n "$format" ] || continue
    echo "$format: $drawer"
    picture_off "$format" "$file"
    [ "$off" -le "$tolerance" ] || fail "$format ($file): $off pixels differ from the desktop build's picture (at most $tolerance may)"
    echo "$format: $off pixels off"
    results+=("$format $off")
done <<<"$formats"
echo "ok: ${#results[@]} formats drawn as the desktop build draws them (pixels off): $(IFS=,; echo "${results[*]}" | sed 's/,/, /g')"
