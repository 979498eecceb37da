#!/usr/bin/env bash
# A bundle (scripts/bundle, or scripts/bundle --sdk: the handheld built with its own SDK, on
# the device's C library) on the handheld's shape: unpacked into a fresh folder whose
# path has a space, its start script runs wizview under qemu-arm on a root that holds only
# the base libraries the start script names and, as the device's libopengles_lite.so, the
# stand-in GLES_STANDIN at /lib/libopengles_lite.so with what it needs itself (Mesa's GL ES,
# EGL and software driver, taken from the sysroot). No X server, no X11 library, DISPLAY and
# SDL_VIDEODRIVER unset: the picture is read from /dev/fb0, which the stand-in writes. What
# the start script runs, the bundle's loader or, in the SDK's bundle, its binary, is wrapped
# (this machine runs armel programs only through qemu-arm -L ROOT), not the script. The C
# library of the root, taken from the sysroot, plays the device's.
#   0. no ELF file of the bundle needs Mesa's GL ES or EGL by name, nor holds an instruction
#      the handheld's ARMv5 processor lacks (an ARMv6 barrier or exclusive access: the scan
#      finds the CP15 barrier of Debian's armel SDL); the bundle's README lists the GL ES
#      entry points the binary imports;
#   1. the spaceship appears in /dev/fb0 and is the desktop build's picture (DESKTOP_WIZVIEW)
#      within RGB565 rounding, a comparison that a flipped or wrongly packed frame fails; a pad
#      button turns it, a touch through tslib moves it, Escape ends the run with status 0 and
#      the timer stopped, standard output holds only wizview's lines; every armel library in
#      memory but those of the root comes from the bundle, libopengles_lite.so is the
#      stand-in; the binary is given the user's TSLIB_CONFFILE;
#   2. a model named on the start script's command line, from a path with a space, is shown
#      with its bitmap texture, read by the bundle's bmp plugin, and the touchscreen named by
#      the user's TSLIB_TSDEVICE and TSLIB_CONFFILE is read, with the bundle's tslib and
#      module (wizview loads tslib only when it opens a touchscreen);
#   3. a session recorded on the stand-in (WIZVIEW_REPLAY of tests/e2e/data's) replays through
#      the start script to its end, with its trace lines and a screenshot that is the desktop
#      build's replay's within the tolerance of 1;
#   4. without a TSLIB_CONFFILE of the user's, the binary is given the bundle's own ts.conf.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/framebuffer.sh"
. "$(dirname "$0")/../../scripts/lib/elf.sh"
require_standin
: "${BUNDLE:?BUNDLE must name the tarball}" "${SYSROOT:?}" "${MAKE_CONTROLS_MODEL:?}" "${DESKTOP_WIZVIEW:?}"
[ -f "$BUNDLE" ] || fail "no bundle $BUNDLE (scripts/bundle, or scripts/bundle --sdk, makes it; scripts/test-handheld both)"
[ -x "$DESKTOP_WIZVIEW" ] || fail "no desktop viewer at $DESKTOP_WIZVIEW: build it first (scripts/build default)"

unpack_bundle "$BUNDLE"
grep -rqF "$(cd "$(dirname "$0")/../.." && pwd)" "$CARD" && fail "the bundle names the source folder"

# The device has GL ES 1 and EGL only: a bundle of a desktop GL build cannot draw there.
if desktop=$(ls "$APP/lib" | grep -E '^lib(GL|OpenGL|GLX)\.so'); then
    echo "SKIPPED: the bundle is of a desktop GL build (it carries $(echo $desktop)); the handheld draws with GL ES 1"
    exit 77
fi
: "${GLES_STANDIN:?GLES_STANDIN must name the stand-in libopengles_lite.so}"

# 0. Every library an ELF file of the bundle needs is the base system's or the bundle's, and
# none is Mesa's GL ES or EGL; no file holds code the handheld's ARM926 cannot run.
elf_armv6_instructions "$SYSROOT/usr/lib/arm-linux-gnueabi/libSDL2-2.0.so.0" | grep -q 'mcr.*15, 0, r[0-9]*, cr7, cr10, {5}' ||
    fail "the scan does not find the CP15 barrier in Debian's armel SDL: it would find none anywhere"
elf_files=0
while IFS= read -r -d '' file; do
    readelf -h "$file" >/dev/null 2>&1 || continue
    elf_files=$((elf_files + 1))
    for name in $(elf_needed "$file"); do
        case $name in libGLESv1_CM.so.1 | libEGL.so.1) fail "$(basename "$file") needs $name, Mesa's name, not the handheld's" ;; esac
        [ -e "$APP/lib/$name" ] || listed "$name" "${base[@]}" ||
            fail "$(basename "$file") needs $name, which is neither the base system's nor in the bundle"
    done
    armv6=$(elf_armv6_instructions "$file" | head -n 3)
    [ -z "$armv6" ] || fail "${file#"$APP/"} holds instructions an ARMv5 processor does not have: $(echo $armv6)"
done < <(find "$APP" -type f -print0)
imports=$(readelf --dyn-syms -W "$APP/bin/wizview" | awk '$7 == "UND" { sub(/@.*/, "", $8); print $8 }' | grep -E '^(gl|egl)[A-Z]' || true)
[ -n "$imports" ] || fail "bin/wizview imports no GL ES entry point"
for name in $imports; do
    grep -qw -- "$name" "$APP/README" || fail "the README does not list $name, which bin/wizview imports"
done
echo "ok: $elf_files ELF files need nothing of Mesa's by name and hold no ARMv6 instruction; the README lists the $(wc -w <<<"$imports") GL ES entry points of bin/wizview"

make_bundle_root
if x=$(find "$ROOT" -name 'libX11.so*' -o -name 'libXext.so*' | grep .); then
    fail "the root holds X libraries: $x"
fi

# check_memory NAME...: every armel file the viewer has mapped is the bundle's or the root's,
# and the root's only where the bundle carries no such library; libopengles_lite.so is the
# stand-in at /lib of the root; the files named are among them, from the bundle.
check_memory() {
    local file bundled=0 rooted=0 pid
    pid=$(binary_pid) || exit 1
    sed -E 's/^([^ ]+ +){5}//' "/proc/$pid/maps" | grep '^/' | sort -u > "$WORK/mapped"
    while IFS= read -r file; do
        [ -f "$file" ] && readelf -h "$file" 2>/dev/null | grep -q 'Machine:.*ARM' || continue
        case $file in
            "$APP"/*) bundled=$((bundled + 1)) ;;
            "$ROOT"/*)
                [ -e "$APP/lib/$(basename "$file")" ] && fail "$(basename "$file") came from the root, not the bundle"
                rooted=$((rooted + 1)) ;;
            *) fail "$file is neither the bundle's nor the root's" ;;
        esac
    done < "$WORK/mapped"
    [ "$(grep '/libopengles_lite\.so$' "$WORK/mapped")" = "$ROOT/lib/libopengles_lite.so" ] ||
        fail "libopengles_lite.so in memory: $(grep 'libopengles_lite' "$WORK/mapped" | tr '\n' ' ')"
    cmp -s "$ROOT/lib/libopengles_lite.so" "$GLES_STANDIN" || fail "/lib/libopengles_lite.so of the root is not the stand-in"
    for name in "$@"; do
        grep -q "^$APP/lib/.*$name" "$WORK/mapped" || fail "$name was not loaded from the bundle"
    done
    echo "ok: in memory, $bundled files of the bundle and $rooted of the root, nothing else; libopengles_lite.so is the stand-in"
}

# binary_pid: the process, the viewer's or one it started (the start script runs the binary
# as its child), that has the bundle's binary mapped.
binary_pid() {
    local pid pids=("$VIEWER_PID")
    while [ ${#pids[@]} -gt 0 ]; do
        pid=${pids[0]}
        pids=("${pids[@]:1}")
        grep -qF " $APP/bin/" "/proc/$pid/maps" 2>/dev/null && { echo "$pid"; return 0; }
        mapfile -t -O ${#pids[@]} pids < <(pgrep -P "$pid" || true)
    done
    fail "no process of the viewer has the bundle's binary mapped"
}
# binary_environment NAME: NAME's value in the environment the bundle's binary was given.
binary_environment() {
    local pid
    pid=$(binary_pid) || exit 1
    tr '\0' '\n' <"/proc/$pid/environ" | sed -n "s/^$1=//p"
}

own_lines='^(md x=-?[0-9]+ y=-?[0-9]+|mu x=-?[0-9]+ y=-?[0-9]+|mm x=-?[0-9]+ y=-?[0-9]+ dx=-?[0-9]+ dy=-?[0-9]+|[0-9]+ frames in [0-9.e+-]+ seconds = [0-9.e+-]+ FPS|No data loaded\.|Using tslib touchscreen)$'
expect_own_lines() {
    if grep -vqE "$own_lines" "$WORK/out"; then
        fail "$1: standard output holds other lines: $(grep -vE "$own_lines" "$WORK/out" | head -n 3)"
    fi
}
# The desktop build's picture, on an X server that is gone before the bundle runs.
start_script=$WIZVIEW
WIZVIEW=$DESKTOP_WIZVIEW
start_xvfb
start_viewer
wait_window
wait_for_model "$WORK/first.png"
settle "$WORK/reference.png"
press_escape
wait_viewer
[ "$STATUS" -eq 0 ] || fail "the desktop viewer: status $STATUS"
session="$(dirname "$0")/../e2e/data/handheld-session"
rm -rf "$WORK/cwd"
WIZVIEW_REPLAY="$session.wizinput" start_viewer
wait_viewer
[ "$STATUS" -eq 0 ] && [ -f "$WORK/cwd/wizview-1.png" ] || fail "the desktop viewer's replay: status $STATUS, no screenshot"
mv "$WORK/cwd/wizview-1.png" "$WORK/replay-reference.png"
kill "$XVFB_PID"
wait "$XVFB_PID" 2>/dev/null || true
XVFB_PID=
WIZVIEW=$start_script
unset DISPLAY SDL_VIDEODRIVER

# 1. The spaceship, the comparison, a button, a touch, Escape.
create_image
new_fifo
use_touchkit
BINDS=(--bind "$FIFO:input/event0")
start_bundle
fb_wait_for_model "$WORK/first-ship.png"
fb_settle "$WORK/ship.png"
check_memory libSDL2-2.0.so.0 osgdb_osg.so osgdb_deprecated_osg.so libosgViewer
conf=$(binary_environment TSLIB_CONFFILE)
[ "$conf" = "$TSLIB_CONFFILE" ] || fail "the binary was given TSLIB_CONFFILE='$conf', not the user's $TSLIB_CONFFILE"
tolerance=200  # pixels of 76800, as between the desktop build's picture and an ES 1.1 one
off=$(off_565 "$WORK/reference.png" "$WORK/ship.png.raw")
[ "$off" -le "$tolerance" ] || fail "$off pixels of /dev/fb0 differ from the desktop build's picture beyond RGB565 rounding (at most $tolerance may)"
wrongs=""
for wrong in flipped swapped bgr; do
    n=$(off_565 "$WORK/reference.png" "$WORK/ship.png.raw" $wrong)
    [ "$n" -gt $((tolerance * 5)) ] || fail "the frame read $wrong differs in only $n pixels: the comparison would not catch it"
    wrongs+="$wrong $n, "
done
echo "ok: the spaceship in /dev/fb0 is the desktop build's picture within RGB565 rounding ($off pixels off; read ${wrongs%, })"
hold_buttons $((1 << 16))
fb_wait_for_change "$WORK/ship.png" "$WORK/orbited.png"
hold_buttons 0
fb_settle "$WORK/still.png"
touch_at 100 100; wait_line '^md x=100 y=100$' "the touch at 100, 100"
touch_at 140 110; touch_at 180 120; wait_line '^mm x=180 y=120 ' "the move to 180, 120"
fb_wait_for_change "$WORK/still.png" "$WORK/touched.png"
hold_still
release_at 180 120; wait_line '^mu x=180 y=120$' "the release at 180, 120"
escape_button_quits "the spaceship"
expect_own_lines "the spaceship"
# The run's log beside the start script: its start, wizview's lines, its status.
log="$CARD/wizview-handheld/wizview.log"
[ -f "$log" ] || fail "the start script wrote no wizview.log beside itself"
head -n 1 "$log" | grep -q '^wizview\.sh: .*: wizview\.sh$' || fail "the log does not begin with the run's date: $(head -n 1 "$log")"
grep -xF -f "$WORK/out" "$log" | diff - "$WORK/out" >&2 || fail "the log does not hold wizview's standard output"
tail -n 1 "$log" | grep -q '^wizview\.sh: ended with status 0, ' || fail "the log does not end with the status 0: $(tail -n 1 "$log")"
echo "ok: the binary was given the user's TSLIB_CONFFILE; the left pad button turned it, a touch through tslib moved it, Escape ended with 0 and the timer stopped; standard output: $(wc -l < "$WORK/out") lines, all wizview's, and in wizview.log with the status"

# 2. A model from a path with a space, the user's touchscreen.
MODELS="$WORK/my models"
mkdir -p "$MODELS"
"$MAKE_CONTROLS_MODEL" "$MODELS" || fail "could not make the model"
new_fifo
use_touchkit
export TSLIB_TSDEVICE=/dev/input/touch1
create_image
BINDS=(--bind "$FIFO:input/touch1")
start_bundle "$MODELS/controls.osg"
fb_wait_for_model "$WORK/model.png"
fb_settle "$WORK/model.png"
differ=$(changed_pixels "$WORK/ship.png" "$WORK/model.png")
[ "$differ" -gt 1000 ] || fail "/dev/fb0 shows the spaceship, not the model given ($differ pixels differ)"
touch_at 100 100
wait_line '^md ' "a touch from TSLIB_TSDEVICE=$TSLIB_TSDEVICE"
check_memory libts.so.0 ts/touchkit.so osgdb_bmp.so
release_at 100 100
escape_button_quits "a model given"
expect_own_lines "a model given"
echo "ok: the model from '$MODELS' shown ($differ pixels differ from the spaceship) with the bundle's bmp plugin, a touch read from $TSLIB_TSDEVICE"

# 3. The recorded session, replayed through the start script.
create_image
rm -rf "$WORK/cwd"
export WIZVIEW_REPLAY="$session.wizinput"
start_bundle
unset WIZVIEW_REPLAY
wait_viewer 60
[ "$STATUS" -eq 0 ] || fail "the replay: status $STATUS at its end"
expect_registers "the replay's end" 0 0 $((0x23)) 0
grep -E '^(m[mdu]|screenshot) ' "$WORK/out" > "$WORK/replayed.lines" || true
diff "$session.lines" "$WORK/replayed.lines" >&2 || fail "the replay: other trace lines than the recording's"
[ -f "$WORK/cwd/wizview-1.png" ] || fail "the replay took no screenshot"
differ=$(changed_pixels "$WORK/replay-reference.png" "$WORK/cwd/wizview-1.png")
[ "$differ" -le "$tolerance" ] || fail "$differ pixels of the replay's screenshot differ from the desktop build's replay (at most $tolerance may)"
echo "ok: the session recorded on the stand-in replayed through the start script: status 0, its lines, its screenshot $differ pixels off the desktop build's"

# 4. Without a TSLIB_CONFFILE of the user's, the binary is given the bundle's own ts.conf.
unset TSLIB_CONFFILE
create_image
start_bundle
fb_wait_for_model "$WORK/fourth.png"
conf=$(binary_environment TSLIB_CONFFILE)
own="$(cd "$APP" && pwd -P)/etc/ts.conf"
[ "$conf" = "$own" ] || fail "with no TSLIB_CONFFILE set, the binary was given TSLIB_CONFFILE='$conf', not the bundle's $own"
escape_button_quits "the bundle's own ts.conf"
echo "ok: with no TSLIB_CONFFILE set, the binary was given the bundle's own ts.conf"
