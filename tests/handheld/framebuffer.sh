# The bundle (scripts/bundle) on the stand-in handheld, and the pictures its frames leave
# in /dev/fb0: the stand-in for the device's libopengles_lite.so writes each swapped frame
# there as RGB565. Sourced after lib.sh.

# unpack_bundle TARBALL: the bundle unpacked under a path with a space; sets APP (its
# folder wizview/), WIZVIEW (its start script) and base (the base system the script names).
unpack_bundle() {
    CARD="$WORK/sd card/apps"
    mkdir -p "$CARD"
    tar -C "$CARD" -xzf "$1"
    APP="$CARD/wizview-handheld/wizview"
    WIZVIEW="$CARD/wizview-handheld/wizview.sh"
    [ -x "$WIZVIEW" ] || fail "the bundle has no start script wizview.sh"
    read -r -a base <<<"$(sed -n 's/^# Base system: //p' "$WIZVIEW")"
    [ ${#base[@]} -gt 0 ] || fail "the start script names no base system"
    listed libopengles_lite.so "${base[@]}" || fail "the base system does not name libopengles_lite.so: ${base[*]}"
}

# make_bundle_root: the root the bundle runs on (ROOT: the base libraries, the stand-in and
# what it needs, Mesa's driver), what the start script runs (the bundle's loader, or the
# binary of the SDK's bundle) wrapped to run under qemu-arm on it, and the framebuffer file
# the stand-in writes (FB).
make_bundle_root() {
    ROOT="$WORK/handheld root"
    make_handheld_root "$ROOT" "${base[@]}"
    wrap_bundle "$APP" "$ROOT"
    FB="$WORK/fb0"
    FB_SIZE=$((320 * 240 * 2))
    BINDS=()
}

# start_bundle [ARG...]: the start script on the stand-in handheld, /dev/fb0 a fresh file.
# The start script finds the device's GL ES library through LD_LIBRARY_PATH: the root's.
start_bundle() {
    : > "$FB"
    LD_LIBRARY_PATH="$ROOT/lib" start_handheld_viewer --bind "$FB:fb0" "${BINDS[@]}" -- "$@"
}

# The framebuffer's pictures. fb_png FILE: the frame now in /dev/fb0 as a PNG, each RGB565
# field widened to 8 bits.
fb_png() {
    od -An -v -tu2 -w640 "$FB" | awk 'BEGIN { print "P3\n320 240\n255" }
        { for (i = 1; i <= NF; i++) { p = $i; r = int(p / 2048); g = int(p / 32) % 64; b = p % 32
              printf "%d %d %d\n", r * 8 + int(r / 4), g * 4 + int(g / 16), b * 8 + int(b / 4) } }' |
        convert ppm:- "$1"
}
# frames_swapped: a count that grows with every frame written (the file's change time).
frames_swapped() { date -r "$FB" +%s%N; }
# next_frames N: waits until N more frames were written.
next_frames() {
    local seen n=0
    seen=$(frames_swapped)
    for _ in $(seq $((600 * PATIENCE))); do
        if [ "$(frames_swapped)" != "$seen" ]; then
            n=$((n + 1)); seen=$(frames_swapped)
            [ $n -ge "$1" ] && return 0
        fi
        kill -0 "$VIEWER_PID" 2>/dev/null || fail "the viewer ended"
        sleep 0.05
    done
    fail "no frame written to /dev/fb0"
}
# fb_wait_for_model FILE: waits until the framebuffer shows a model on the clear colour.
fb_wait_for_model() {
    local model
    for _ in $(seq $((150 * PATIENCE))); do
        if [ "$(stat -c %s "$FB")" -eq "$FB_SIZE" ]; then
            fb_png "$1"
            model=$(model_pixels "$1")
            [ "$model" -gt 2000 ] && [ "$model" -lt 60000 ] && return 0
        fi
        kill -0 "$VIEWER_PID" 2>/dev/null || fail "the viewer ended before the model showed in /dev/fb0"
        sleep 0.2
    done
    fail "/dev/fb0 never showed the model"
}
# fb_settle FILE: waits until two frames in a row agree (two frames written between them);
# keeps the raw frame as FILE.raw.
fb_settle() {
    cp "$FB" "$WORK/settle.raw"
    for _ in $(seq $((50 * PATIENCE))); do
        next_frames 2
        cp "$FB" "$1.raw"
        cmp -s "$1.raw" "$WORK/settle.raw" && { fb_png "$1"; return 0; }
        cp "$1.raw" "$WORK/settle.raw"
    done
    fail "the framebuffer's picture never settled"
}
# fb_wait_for_change BEFORE FILE: waits until the framebuffer differs from BEFORE by more
# than 1000 pixels.
fb_wait_for_change() {
    for _ in $(seq $((150 * PATIENCE))); do
        fb_png "$2"
        [ "$(changed_pixels "$1" "$2")" -gt 1000 ] && return 0
        kill -0 "$VIEWER_PID" 2>/dev/null || fail "the viewer ended"
        sleep 0.2
    done
    fail "the framebuffer's picture never changed"
}
# off_565 PNG RAW [flipped|swapped|bgr]: how many pixels of the raw frame RAW differ from the
# picture PNG, rounded to RGB565, by more than one step of a field; the frame read as it is,
# or as it would be with its rows bottom-up, its bytes swapped, or blue and red exchanged.
off_565() {
    convert "$1" -depth 8 -compress none ppm:- | tr -s ' \n' '\n\n' | sed '/^$/d' | tail -n +5 > "$WORK/picture.txt"
    od -An -v -tu2 -w640 "$2" > "$WORK/frame.txt"
    awk -v mode="${3:-}" '
        FNR == NR { want[n++] = $1; next }
        { row[FNR] = $0 }
        END {
            off = 0
            for (y = 0; y < 240; y++) {
                split(row[mode == "flipped" ? 240 - y : y + 1], v, " ")
                for (x = 0; x < 320; x++) {
                    p = v[x + 1]
                    if (mode == "swapped") p = (p % 256) * 256 + int(p / 256)
                    r = int(p / 2048); g = int(p / 32) % 64; b = p % 32
                    if (mode == "bgr") { t = r; r = b; b = t }
                    i = (y * 320 + x) * 3
                    dr = int(want[i] / 8) - r; dg = int(want[i + 1] / 4) - g; db = int(want[i + 2] / 8) - b
                    if (dr > 1 || dr < -1 || dg > 1 || dg < -1 || db > 1 || db < -1) off++
                }
            }
            print off
        }' "$WORK/picture.txt" "$WORK/frame.txt"
}
