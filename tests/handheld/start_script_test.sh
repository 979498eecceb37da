#!/usr/bin/env bash
# The bundle's start script, wizview.sh, runs wizview through the bundle's own loader and
# C library (its loader wrapped: this machine runs armel programs only through qemu-arm):
#   1. started through a symbolic link from another folder, by a relative path from another
#      folder and by its full path, all under a path with spaces, it runs the bundle's
#      wizview with the loader's --library-path at the bundle's lib/, and the C library and
#      C++ runtime in memory are the bundle's;
#   2. the kernel floor it checks is the highest ELF ABI note of the files the bundle
#      carries (the C library's), not a number typed in;
#   3. under an older kernel (a uname stand-in) it says in one line which Linux it found and
#      which it needs, and ends with 126 without starting anything; at the floor and above
#      it starts wizview;
#   4. the bundle carries our licence, and for the parts under the LGPL the Debian source
#      each was built from and our patches to it.
. "$(dirname "$0")/../e2e/lib.sh"
. "$(dirname "$0")/lib.sh"
: "${BUNDLE:?BUNDLE must name the tarball}" "${SYSROOT:?}"
[ -f "$BUNDLE" ] || fail "no bundle $BUNDLE (scripts/bundle makes it)"

CARD="$WORK/sd card/apps"
mkdir -p "$CARD" "$WORK/launcher menu" "$WORK/some folder"
tar -C "$CARD" -xzf "$BUNDLE"
APP="$CARD/wizview-handheld/wizview"
SCRIPT="$CARD/wizview-handheld/wizview.sh"
[ -x "$SCRIPT" ] || fail "the bundle has no start script wizview.sh"
# A root with the base system the start script names (the stand-in for libopengles_lite.so).
read -r -a base <<<"$(sed -n 's/^# Base system: //p' "$SCRIPT")"
make_handheld_root "$WORK/root" "${base[@]}"
wrap_bundle_loader "$APP" "$WORK/root"
ln -s "../sd card/apps/wizview-handheld/wizview.sh" "$WORK/launcher menu/wizview"

# run NAME FOLDER COMMAND...: COMMAND run in FOLDER, its output in $WORK/out and err, its
# status in $status.
run() {
    local folder=$2
    shift 2
    : >"$APP/loader-calls"
    status=0
    (cd "$folder" && "$@" >"$WORK/out" 2>"$WORK/err") || status=$?
}

# 1. Three ways to start it.
for form in link relative full; do
    case $form in
        link) run "$form" "$WORK/some folder" env LD_DEBUG=libs "../launcher menu/wizview" --version ;;
        relative) run "$form" "$WORK/some folder" "../sd card/apps/wizview-handheld/wizview.sh" --version ;;
        full) run "$form" / "$SCRIPT" --version ;;
    esac
    [ "$status" -eq 0 ] || fail "started by its $form path: status $status"
    head -n 1 "$WORK/out" | grep -q '^wizview ' || fail "started by its $form path, it printed no version: $(cat "$WORK/out")"
    [ "$(cat "$APP/loader-calls")" = "--library-path $APP/lib $APP/bin/wizview --version" ] ||
        fail "started by its $form path, the loader was called as: $(cat "$APP/loader-calls")"
    [ $form = link ] || continue
    for name in libc.so.6 libstdc++.so.6 libgcc_s.so.1 libm.so.6; do
        grep -qF "calling init: $APP/lib/$name" "$WORK/err" ||
            fail "$name was not the bundle's: $(grep -F "init: " "$WORK/err" | grep -F "$name" | head -n 3)"
    done
done
echo "ok: started through a link, a relative and a full path under '$CARD', with the bundle's loader, C library and C++ runtime"

# 2. The floor written is the carried C library's.
floor=$(sed -n 's/^floor=//p' "$SCRIPT")
note=$(readelf -n "$APP/lib/libc.so.6" | sed -n 's/.*OS: Linux, ABI: \([0-9.]*\).*/\1/p')
[ -n "$note" ] || fail "the bundle's libc.so.6 has no ABI note"
[ "$floor" = "$note" ] || fail "the start script's floor '$floor' is not the C library's ABI note '$note'"
echo "ok: the kernel floor $floor is the carried C library's ABI note"

# 3. Kernels below, at and above the floor ($floor is 3.2.0 for Debian 12's C library; the
# table is made from it, so that it holds for another).
IFS=. read -r major minor patch <<<"$floor"
mkdir "$WORK/old kernel"
cat >"$WORK/old kernel/uname" <<'EOF'
#!/bin/sh
[ "$1" = -r ] && { echo "$FAKE_RELEASE"; exit 0; }
exec /bin/uname "$@"
EOF
chmod +x "$WORK/old kernel/uname"
below=("2.6.24" "$major.$minor" "$((major - 1)).99.99-wiz")
[ "$minor" -gt 0 ] && below+=("$major.$((minor - 1)).99")
[ "$patch" -gt 0 ] && below+=("$major.$minor.$((patch - 1))")
for release in "${below[@]}"; do
    [ "$release" = "$major.$minor" ] && [ "$patch" -eq 0 ] && continue
    run "$release" "$WORK/some folder" env PATH="$WORK/old kernel:$PATH" FAKE_RELEASE="$release" "../launcher menu/wizview" --version
    [ "$status" -eq 126 ] || fail "Linux $release: status $status, expected 126"
    [ "$(cat "$WORK/err")" = "wizview.sh: this is Linux $release; the C library wizview carries needs Linux $floor or later" ] ||
        fail "Linux $release: the line was: $(cat "$WORK/err")"
    [ ! -s "$WORK/out" ] && [ ! -s "$APP/loader-calls" ] || fail "Linux $release: something was started"
    echo "ok: Linux $release: $(cat "$WORK/err"), status 126"
done
for release in "$floor" "$major.$minor.$patch-4-armmp" "$major.$((minor + 1))" "$((major + 1)).0.0-wiz" "$major.$((minor + 10)).1"; do
    run "$release" "$WORK/some folder" env PATH="$WORK/old kernel:$PATH" FAKE_RELEASE="$release" "../launcher menu/wizview" --version
    [ "$status" -eq 0 ] && head -n 1 "$WORK/out" | grep -q '^wizview ' ||
        fail "Linux $release: wizview did not start (status $status): $(cat "$WORK/err")"
done
echo "ok: at Linux $floor and above, wizview starts"

# 4. The licences: ours, and for tslib and the scene graph (LGPL) the Debian source each was
# built from, with our patches carried as they are in the source tree.
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
cmp -s "$APP/LICENSE" "$SOURCE/LICENSE" || fail "the bundle does not carry LICENSE"
sources=$APP/licenses/SOURCES
[ -f "$sources" ] || fail "the bundle has no licenses/SOURCES"
for part in "libts0 tslib tslib/" "libopenscenegraph161 openscenegraph "; do
    read -r package source folder <<<"$part"
    line=$(grep "^$package: $source=[^ ,]*, our patches (licenses/patches/): " "$sources") ||
        fail "licenses/SOURCES does not name $source's version and our patches: $(cat "$sources")"
    for patch in "$SOURCE/patches/$folder"*.patch; do
        name=${patch#"$SOURCE/patches/"}
        grep -qF " $name" <<<"$line" || fail "licenses/SOURCES does not list $name for $source"
        cmp -s "$patch" "$APP/licenses/patches/$name" || fail "the bundle does not carry patches/$name"
    done
done
grep -q '^libc6: glibc=' "$sources" || fail "licenses/SOURCES does not name the C library's source"
echo "ok: LICENSE, and the sources of tslib, the scene graph and the C library with our patches: licenses/SOURCES"
