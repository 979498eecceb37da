#!/usr/bin/env bash
# The bundle's start script, wizview.sh, runs wizview through the bundle's own loader and
# C library, or, in the bundle of the handheld built with its own SDK (its loader= empty),
# runs wizview directly on the device's (the root's) C library; what it runs is wrapped, as
# this machine runs armel programs only through qemu-arm:
#   1. started through a symbolic link from another folder, by a relative path from another
#      folder and by its full path, all under a path with spaces, it runs the bundle's
#      wizview: through the loader with its --library-path at the bundle's lib/, or directly;
#      the libraries the bundle carries come from it, and the C library and C++ runtime in
#      memory are the bundle's, or the root's; a user's LD_LIBRARY_PATH takes no library's
#      place;
#   2. the kernel floor it checks is the highest ELF ABI note of the files the bundle
#      carries (the C library's), not a number typed in; the SDK's bundle carries no C
#      library, loader or C++ runtime, and names no floor;
#   3. under an older kernel (a uname stand-in) it says in one line which Linux it found and
#      which it needs, and ends with 126 without starting anything; at the floor and above
#      it starts wizview; the SDK's bundle starts it under any kernel, 2.6.24 among them;
#   4. the bundle carries our licence, and for the parts under the LGPL the Debian source
#      each was built from and our patches to it (the C library's, where it carries it).
. "$(dirname "$0")/../e2e/lib.sh"
. "$(dirname "$0")/lib.sh"
: "${BUNDLE:?BUNDLE must name the tarball}" "${SYSROOT:?}"
[ -f "$BUNDLE" ] || fail "no bundle $BUNDLE (scripts/bundle, or scripts/bundle --sdk, makes it; scripts/test-handheld both)"

CARD="$WORK/sd card/apps"
mkdir -p "$CARD" "$WORK/launcher menu" "$WORK/some folder"
tar -C "$CARD" -xzf "$BUNDLE"
APP="$CARD/wizview-handheld/wizview"
SCRIPT="$CARD/wizview-handheld/wizview.sh"
[ -x "$SCRIPT" ] || fail "the bundle has no start script wizview.sh"
# A root with the base system the start script names (the stand-in for libopengles_lite.so).
read -r -a base <<<"$(sed -n 's/^# Base system: //p' "$SCRIPT")"
make_handheld_root "$WORK/root" "${base[@]}"
wrap_bundle "$APP" "$WORK/root"
loader=$(sed -n 's/^loader=//p' "$SCRIPT")
if [ -n "$loader" ]; then
    started="$APP/lib/$loader --library-path $APP/lib $APP/bin/wizview"
else
    started="$APP/bin/wizview"
fi
runtime=(libc.so.6 libstdc++.so.6 libgcc_s.so.1 libm.so.6)
ln -s "../sd card/apps/wizview-handheld/wizview.sh" "$WORK/launcher menu/wizview"

# run NAME FOLDER COMMAND...: COMMAND run in FOLDER, its output in $WORK/out and err, its
# status in $status.
run() {
    local folder=$2
    shift 2
    : >"$APP/calls"
    status=0
    (cd "$folder" && "$@" >"$WORK/out" 2>"$WORK/err") || status=$?
}

# 1. Three ways to start it.
for form in link relative full; do
    case $form in
        link) mkdir -p "$WORK/user lib"
              cp "$APP/lib/libSDL2-2.0.so.0" "$WORK/user lib/"
              run "$form" "$WORK/some folder" env LD_DEBUG=libs LD_LIBRARY_PATH="$WORK/user lib" "../launcher menu/wizview" --version ;;
        relative) run "$form" "$WORK/some folder" "../sd card/apps/wizview-handheld/wizview.sh" --version ;;
        full) run "$form" / "$SCRIPT" --version ;;
    esac
    [ "$status" -eq 0 ] || fail "started by its $form path: status $status"
    head -n 1 "$WORK/out" | grep -q '^wizview ' || fail "started by its $form path, it printed no version: $(cat "$WORK/out")"
    [ "$(cat "$APP/calls")" = "$started --version" ] ||
        fail "started by its $form path, it ran: $(cat "$APP/calls")"
    [ $form = link ] || continue
    # The loader's record of the process that ran wizview (the shell's programs log theirs too).
    pid=$(grep -F "calling init: $APP/lib/libosg.so.161" "$WORK/err" | awk '{ print $1; exit }') ||
        fail "libosg.so.161 was not the bundle's: $(grep -F "init: " "$WORK/err" | grep -F libosg | head -n 3)"
    grep "^ *$pid" "$WORK/err" | sed -n 's/.*calling init: //p' >"$WORK/inits"
    grep -qxF "$APP/lib/libSDL2-2.0.so.0" "$WORK/inits" ||
        fail "libSDL2-2.0.so.0 was not the bundle's: $(grep -F libSDL2 "$WORK/inits")"
    # The bundle's or, without a loader of its own, the root's (the host's programs that
    # start it, qemu-arm among them, log their own C library too).
    for name in "${runtime[@]}"; do
        if [ -n "$loader" ]; then
            grep -qxF "$APP/lib/$name" "$WORK/inits" || fail "$name was not the bundle's: $(grep -F "/$name" "$WORK/inits")"
        else
            ! grep -qF "$APP/" <(grep -F "/$name" "$WORK/inits") && grep -F "/$name" "$WORK/inits" |
                while read -r file; do [ -f "$WORK/root$file" ] && echo "$file"; done | grep -q . ||
                fail "$name was not the root's: $(grep -F "/$name" "$WORK/inits" | tr '\n' ' ')"
        fi
    done
done
[ -n "$loader" ] && from="with the bundle's loader, C library and C++ runtime" ||
    from="directly, on the root's C library and C++ runtime"
echo "ok: started through a link, a relative and a full path under '$CARD', $from; a user's LD_LIBRARY_PATH took no library's place"

# 2. The floor written is the carried C library's; the SDK's bundle carries none.
floor=$(sed -n 's/^floor=//p' "$SCRIPT")
if [ -n "$loader" ]; then
    note=$(readelf -n "$APP/lib/libc.so.6" | sed -n 's/.*OS: Linux, ABI: \([0-9.]*\).*/\1/p')
    [ -n "$note" ] || fail "the bundle's libc.so.6 has no ABI note"
    [ "$floor" = "$note" ] || fail "the start script's floor '$floor' is not the C library's ABI note '$note'"
    echo "ok: the kernel floor $floor is the carried C library's ABI note"
else
    [ -z "$floor" ] || fail "the start script of a bundle on the device's C library has a floor: $floor"
    for name in ld-linux.so.3 libdl.so.2 libpthread.so.0 librt.so.1 "${runtime[@]}"; do
        [ ! -e "$APP/lib/$name" ] || fail "the bundle on the device's C library carries $name"
        printf '%s\n' "${base[@]}" | grep -qx "$name" || fail "the base system does not name $name: ${base[*]}"
    done
    echo "ok: no kernel floor; the bundle carries no C library, loader or C++ runtime, and names them the base system's"
fi

# 3. Kernels below, at and above the floor ($floor is 3.2.0 for Debian 12's C library; the
# table is made from it, so that it holds for another). Without a floor, every one starts it.
mkdir "$WORK/old kernel"
cat >"$WORK/old kernel/uname" <<'EOF'
#!/bin/sh
[ "$1" = -r ] && { echo "$FAKE_RELEASE"; exit 0; }
exec /bin/uname "$@"
EOF
chmod +x "$WORK/old kernel/uname"
# starts_at RELEASE: under Linux RELEASE, the start script starts wizview.
starts_at() {
    run "$1" "$WORK/some folder" env PATH="$WORK/old kernel:$PATH" FAKE_RELEASE="$1" "../launcher menu/wizview" --version
    [ "$status" -eq 0 ] && head -n 1 "$WORK/out" | grep -q '^wizview ' ||
        fail "Linux $1: wizview did not start (status $status): $(cat "$WORK/err")"
}
if [ -z "$floor" ]; then
    for release in 2.6.24 2.6.24-wiz 2.4.20; do starts_at "$release"; done
    echo "ok: under Linux 2.6.24 and 2.4.20, wizview starts"
else
    IFS=. read -r major minor patch <<<"$floor"
    below=("2.6.24" "$major.$minor" "$((major - 1)).99.99-wiz")
    [ "$minor" -gt 0 ] && below+=("$major.$((minor - 1)).99")
    [ "$patch" -gt 0 ] && below+=("$major.$minor.$((patch - 1))")
    for release in "${below[@]}"; do
        [ "$release" = "$major.$minor" ] && [ "$patch" -eq 0 ] && continue
        run "$release" "$WORK/some folder" env PATH="$WORK/old kernel:$PATH" FAKE_RELEASE="$release" "../launcher menu/wizview" --version
        [ "$status" -eq 126 ] || fail "Linux $release: status $status, expected 126"
        [ "$(cat "$WORK/err")" = "wizview.sh: this is Linux $release; the C library wizview carries needs Linux $floor or later" ] ||
            fail "Linux $release: the line was: $(cat "$WORK/err")"
        [ ! -s "$WORK/out" ] && [ ! -s "$APP/calls" ] || fail "Linux $release: something was started"
        echo "ok: Linux $release: $(cat "$WORK/err"), status 126"
    done
    for release in "$floor" "$major.$minor.$patch-4-armmp" "$major.$((minor + 1))" "$((major + 1)).0.0-wiz" "$major.$((minor + 10)).1"; do
        starts_at "$release"
    done
    echo "ok: at Linux $floor and above, wizview starts"
fi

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
if [ -n "$loader" ]; then
    grep -q '^libc6: glibc=' "$sources" || fail "licenses/SOURCES does not name the C library's source"
    echo "ok: LICENSE, and the sources of tslib, the scene graph and the C library with our patches: licenses/SOURCES"
else
    ! grep -q '^libc6: ' "$sources" || fail "licenses/SOURCES names a C library the bundle does not carry"
    echo "ok: LICENSE, and the sources of tslib and the scene graph with our patches: licenses/SOURCES"
fi
