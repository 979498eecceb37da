#!/usr/bin/env bash
# The bundle (scripts/bundle) is all the handheld needs but its base system: unpacked into a
# fresh folder whose path has a space, its start script runs wizview under qemu-arm on a
# minimal root that holds only the base libraries the start script names, Mesa's GL ES 1 and
# EGL driver and the X client libraries they and SDL load, taken from the sysroot. The binary
# is wrapped (this machine runs armel programs only through qemu-arm -L ROOT), not the script.
#   1. the spaceship is drawn, a pad button turns it, Escape ends the run with status 0 and the
#      timer stopped; every armel library in memory but those of the minimal root comes from
#      the bundle, and none the bundle carries comes from anywhere else; the binary is given
#      the bundle's ts.conf;
#   2. a model named on the start script's command line, from a path with a space, is shown
#      with its bitmap texture, read by the bundle's bmp plugin; the binary is given the
#      user's TSLIB_CONFFILE, and the touchscreen named by the user's TSLIB_TSDEVICE and
#      TSLIB_CONFFILE is read, with the bundle's tslib and module (wizview loads tslib only
#      when it opens a touchscreen).
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/../../scripts/lib/elf.sh"
require_standin
: "${BUNDLE:?BUNDLE must name the tarball}" "${SYSROOT:?}" "${MAKE_CONTROLS_MODEL:?}"
[ -f "$BUNDLE" ] || fail "no bundle $BUNDLE (scripts/bundle makes it)"

CARD="$WORK/sd card/apps"
mkdir -p "$CARD"
tar -C "$CARD" -xzf "$BUNDLE"
APP="$CARD/wizview-handheld/wizview"
WIZVIEW="$CARD/wizview-handheld/wizview.sh"
[ -x "$WIZVIEW" ] || fail "the bundle has no start script wizview.sh"
grep -rqF "$(cd "$(dirname "$0")/../.." && pwd)" "$CARD" && fail "the bundle names the source folder"

# The device has GL ES 1 and EGL only: a bundle of a desktop GL build cannot draw there.
if desktop=$(ls "$APP/lib" | grep -E '^lib(GL|OpenGL|GLX)\.so'); then
    echo "SKIPPED: the bundle is of a desktop GL build (it carries $(echo $desktop)); the handheld draws with GL ES 1"
    exit 77
fi

# Every library an ELF file of the bundle needs is the base system's or the bundle's.
while IFS= read -r -d '' file; do
    readelf -h "$file" >/dev/null 2>&1 || continue
    for name in $(elf_needed "$file"); do
        [ -e "$APP/lib/$name" ] || grep -qwF -- "$name" <<<"$(sed -n 's/^# Base system: //p' "$WIZVIEW")" ||
            fail "$(basename "$file") needs $name, which is neither the base system's nor in the bundle"
    done
done < <(find "$APP" -type f -print0)

# The minimal root.
MINROOT="$WORK/minimal root"
read -r -a base <<<"$(sed -n 's/^# Base system: //p' "$WIZVIEW")"
[ ${#base[@]} -gt 0 ] || fail "the start script names no base system"
multiarch=arm-linux-gnueabi
folders=("$SYSROOT/lib/$multiarch" "$SYSROOT/usr/lib/$multiarch" "$SYSROOT/usr/lib/$multiarch/dri")
declare -A copied
# add_to_root FILE: a file of the sysroot into the minimal root at the same place.
add_to_root() {
    local rel
    rel=$(realpath -s --relative-to="$SYSROOT" "$1")
    mkdir -p "$(dirname "$MINROOT/$rel")"
    cp -L "$1" "$MINROOT/$rel"
}
# add_with_needs FILE...: files of the sysroot and, recursively, every library they need.
add_with_needs() {
    local file name found
    for file in "$@"; do
        [ -n "${copied[$file]:-}" ] && continue
        copied[$file]=1
        add_to_root "$file"
        for name in $(elf_needed "$file"); do
            found=$(elf_find "$name" "${folders[@]}") || fail "the sysroot has no $name, which $(basename "$file") needs"
            add_with_needs "$found"
        done
    done
}
for name in "${base[@]}"; do
    found=$(elf_find "$name" "${folders[@]}" "$SYSROOT/lib") || fail "the sysroot has no base library $name"
    add_with_needs "$found"
done
add_to_root "$SYSROOT/lib/ld-linux.so.3"
# Mesa behind the GL ES 1 and EGL entry points, and the X client libraries SDL loads.
driver=()
for name in libEGL_mesa.so.0 swrast_dri.so libX11.so.6 libXext.so.6; do
    driver+=("$(elf_find "$name" "${folders[@]}")") || fail "the sysroot has no $name"
done
add_with_needs "${driver[@]}"
add_to_root "$SYSROOT/usr/share/glvnd/egl_vendor.d/50_mesa.json"

# The wrapper in the binary's place.
mv "$APP/bin/wizview" "$APP/bin/wizview.arm"
printf '#!/bin/sh\nexec qemu-arm -L "%s" "$(dirname "$0")/wizview.arm" "$@"\n' "$MINROOT" > "$APP/bin/wizview"
chmod +x "$APP/bin/wizview"

# check_memory NAME...: every armel file the viewer has mapped is the bundle's or the minimal
# root's, and the minimal root's only where the bundle carries no such library; the files
# named are among them, from the bundle.
check_memory() {
    local file bundled=0 rooted=0
    sed -E 's/^([^ ]+ +){5}//' "/proc/$VIEWER_PID/maps" | grep '^/' | sort -u > "$WORK/mapped"
    while IFS= read -r file; do
        [ -f "$file" ] && readelf -h "$file" 2>/dev/null | grep -q 'Machine:.*ARM' || continue
        case $file in
            "$APP"/*) bundled=$((bundled + 1)) ;;
            "$MINROOT"/*)
                [ -e "$APP/lib/$(basename "$file")" ] && fail "$(basename "$file") came from the minimal root, not the bundle"
                rooted=$((rooted + 1)) ;;
            *) fail "$file is neither the bundle's nor the minimal root's" ;;
        esac
    done < "$WORK/mapped"
    for name in "$@"; do
        grep -q "^$APP/lib/.*$name" "$WORK/mapped" || fail "$name was not loaded from the bundle"
    done
    echo "ok: in memory, $bundled files of the bundle and $rooted of the minimal root, nothing else"
}

# binary_environment NAME: NAME's value in the environment the bundle's binary was given: that
# of the process, the viewer's or one it started, that has the binary mapped.
binary_environment() {
    local pid pids=("$VIEWER_PID")
    while [ ${#pids[@]} -gt 0 ]; do
        pid=${pids[0]}
        pids=("${pids[@]:1}")
        if grep -qF " $APP/bin/" "/proc/$pid/maps" 2>/dev/null; then
            tr '\0' '\n' <"/proc/$pid/environ" | sed -n "s/^$1=//p"
            return 0
        fi
        mapfile -t -O ${#pids[@]} pids < <(pgrep -P "$pid" || true)
    done
    fail "no process of the viewer has the bundle's binary mapped"
}

create_image
start_xvfb
unset TSLIB_CONFFILE

# 1. The spaceship, a button, Escape.
start_handheld_viewer --
wait_window
wait_for_model "$WORK/ship.png"
settle "$WORK/ship.png"
check_memory libSDL2-2.0.so.0 osgdb_osg.so osgdb_deprecated_osg.so libosgViewer
conf=$(binary_environment TSLIB_CONFFILE)
[ -n "$conf" ] && [ "$conf" -ef "$APP/etc/ts.conf" ] || fail "the binary was given TSLIB_CONFFILE='$conf', not the bundle's ts.conf"
hold_buttons $((1 << 16))
wait_for_change "$WORK/ship.png" "$WORK/orbited.png"
hold_buttons 0
escape_button_quits "the spaceship"
echo "ok: the spaceship drawn, the left pad button turned it, Escape ended with 0 and the timer stopped"

# 2. A model from a path with a space, the user's touchscreen.
MODELS="$WORK/my models"
mkdir -p "$MODELS"
"$MAKE_CONTROLS_MODEL" "$MODELS" || fail "could not make the model"
new_fifo
use_touchkit
export TSLIB_TSDEVICE=/dev/input/touch1
create_image
start_handheld_viewer --bind "$FIFO:input/touch1" -- "$MODELS/controls.osg"
wait_window
wait_for_model "$WORK/model.png"
settle "$WORK/model.png"
differ=$(changed_pixels "$WORK/ship.png" "$WORK/model.png")
[ "$differ" -gt 1000 ] || fail "the window shows the spaceship, not the model given ($differ pixels differ)"
conf=$(binary_environment TSLIB_CONFFILE)
[ "$conf" = "$TSLIB_CONFFILE" ] || fail "the binary was given TSLIB_CONFFILE='$conf', not the user's $TSLIB_CONFFILE"
touch_at 100 100
for _ in $(seq $((100 * PATIENCE))); do
    grep -q '^md ' "$WORK/out" && break
    sleep 0.1
done
grep -q '^md ' "$WORK/out" || fail "no touch read from TSLIB_TSDEVICE=$TSLIB_TSDEVICE"
check_memory libts.so.0 ts/touchkit.so osgdb_bmp.so
release_at 100 100
escape_button_quits "a model given"
echo "ok: the model from '$MODELS' shown ($differ pixels differ from the spaceship) with the bundle's bmp plugin, a touch read from $TSLIB_TSDEVICE with the user's TSLIB_CONFFILE"
