#!/usr/bin/env bash
# The scripts that fetch and build (scripts/osg-gles1, scripts/sdl2, scripts/tslib,
# scripts/sysroot, scripts/bench-armel, all through scripts/lib/build.sh) on bad ground and on good: no cross
# compiler, a sysroot that is missing or not complete, the handheld's SDK (--sdk) not named or
# named without its compilers or its sysroot, a fetch that fails, a patch that does
# not fit, a configuration or compilation that fails. Each failure must stop with status 1
# and one line on standard error that names the step and what to run (a failed
# configuration or compilation shows the tool's own error lines before it), and leave
# neither the output folder nor its work folder behind, so that no later run takes a
# half-made folder as done; a failed fetch also removes a folder an earlier build with other
# settings left. A build that succeeds leaves its stamp and no work folder; a second run
# does nothing; a stamp of other settings builds again.
# Nothing is downloaded or compiled: apt-get, dpkg-source, cmake and patch are replaced on
# PATH by small fakes where the real step would take minutes.
set -euo pipefail
top=$(cd "${SOURCE_DIR:-$(dirname "$0")/../..}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A PATH of this machine's programs without the armel cross compiler.
mkdir "$work/no-cross"
for program in /usr/bin/* /usr/sbin/* /bin/*; do
    case ${program##*/} in arm-linux-gnueabi-*) continue ;; esac
    ln -sf "$program" "$work/no-cross/${program##*/}"
done
# A PATH whose apt-get fails as it does with no network.
mkdir "$work/no-fetch"
cat >"$work/no-fetch/apt-get" <<'EOF'
#!/bin/sh
echo "E: Failed to fetch http://deb.example/ Temporary failure resolving 'deb.example'" >&2
exit 100
EOF
chmod +x "$work/no-fetch/apt-get"
# A PATH whose fetch and build succeed at once: apt-get serves an empty source package (or,
# asked for the upstream tarball alone, one of one file), dpkg-source unpacks it into a tree
# that holds only Debian's copyright file, cmake makes
# what the scripts look for in a build (FAKE_FAIL=configure or build fails that step as the
# real tool does). The folder fake-patch adds a patch that applies anything. Every call of a
# fake is logged in $FAKE_CALLS.
mkdir "$work/fake" "$work/fake-patch"
cat >"$work/fake/apt-get" <<'EOF'
#!/bin/sh
echo "apt-get $*" >>"$FAKE_CALLS"
case " $* " in
    *" --tar-only "*) for a; do v=$a; done; mkdir -p "up/${v%%=*}-1"; echo upstream >"up/${v%%=*}-1/README"
                      tar -C up -cJf "${v%%=*}.orig.tar.xz" . && rm -rf up ;;
    *" source "*) for a; do v=$a; done; : >"${v%%=*}.dsc" ;;
esac
EOF
cat >"$work/fake/dpkg-source" <<'EOF'
#!/bin/sh
echo "dpkg-source $*" >>"$FAKE_CALLS"
mkdir -p tree/debian && echo "Files: *" >tree/debian/copyright
EOF
cat >"$work/fake/cmake" <<'EOF'
#!/bin/bash
echo "cmake $*" >>"$FAKE_CALLS"
case $1 in
    -S) build=$4
        if [ "${FAKE_FAIL:-}" = configure ]; then echo "CMake Error at CMakeLists.txt:1 (message): fake"; exit 1; fi
        mkdir -p "$build/include-config-release"
        echo "#define SDL_VIDEO_DRIVER_X11 1" >"$build/include-config-release/SDL_config.h"
        for a; do case $a in -DCMAKE_INSTALL_PREFIX=*) echo "${a#*=}" >"$build/fake-prefix" ;; esac; done ;;
    --build)
        if [ "${FAKE_FAIL:-}" = build ]; then echo "fake.c:1:1: error: the fake compilation fails"; exit 1; fi ;;
    --install) prefix=$(cat "$2/fake-prefix"); mkdir -p "$prefix/lib/ts"
        : >"$prefix/lib/libSDL2-2.0.so.0"; : >"$prefix/lib/libts.so.0"; : >"$prefix/lib/ts/touchkit.so" ;;
    -P) prefix=$(cat "${2%%/src/*}/fake-prefix"); mkdir -p "$prefix/include/osg"
        echo "#define OSG_GLES1_AVAILABLE" >"$prefix/include/osg/GL" ;;
esac
EOF
cat >"$work/fake-patch/patch" <<'EOF'
#!/bin/sh
echo "patch $*" >>"$FAKE_CALLS"
EOF
chmod +x "$work/fake/"* "$work/fake-patch/patch"
export FAKE_CALLS="$work/calls"
fake_path=$work/fake-patch:$work/fake:$PATH

# Sysroots: one that does not exist, one that is a bare folder, one from another package
# list, and one that passes the check (scripts/sysroot's own package list).
mkdir -p "$work/bare-sysroot/usr/include" "$work/old-sysroot/usr/include" "$work/good-sysroot/.wizview-files"
printf 'libc6-dev\n' >"$work/old-sysroot/.wizview-packages"
(eval "$(sed -n '/^packages=(/,/^)/p' "$top/scripts/sysroot")"; printf '%s\n' "${packages[@]}") \
    >"$work/good-sysroot/.wizview-packages"
"$top/scripts/sysroot" --check "$work/good-sysroot" || fail "the fixture's good sysroot does not pass the check"

# A folder left by an earlier build with other settings: its stamp does not match.
stale() { mkdir -p "$1/lib"; echo "another build" >"$1/${2:-.wizview-osg-gles1}"; : >"$1/lib/libosg.so"; }

# expect CASE FOLDER PATTERN COMMAND...: status 1, one line on stderr matching PATTERN, and
# FOLDER and FOLDER.work gone. With LINES=tool, the last line matches PATTERN and the lines
# before it hold the fake tool's own error.
expect() {
    local name=$1 folder=$2 pattern=$3 status=0 before=$failures
    shift 3
    "$@" >"$work/out" 2>"$work/err" </dev/null || status=$?
    [ "$status" -eq 1 ] || fail "$name: status $status, expected 1 ($(head -n 3 "$work/err"))"
    if [ "${LINES:-one}" = one ]; then
        [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$name: not one line on stderr: $(cat "$work/err")"
    else
        head -n -1 "$work/err" | grep -q -e 'error: the fake compilation fails' -e 'CMake Error' ||
            fail "$name: the tool's own error is not shown before the line: $(cat "$work/err")"
    fi
    tail -n 1 "$work/err" | grep -qE "$pattern" || fail "$name: stderr '$(cat "$work/err")' does not end in '$pattern'"
    [ ! -e "$folder" ] || fail "$name: $folder was left behind"
    [ ! -e "$folder.work" ] || fail "$name: $folder.work was left behind"
    [ "$failures" -eq "$before" ] && echo "ok: $name: $(tail -n 1 "$work/err")"
    return 0
}

# built CASE FOLDER STAMP COMMAND...: status 0, FOLDER holds STAMP, no work folder or log is
# left; run again, it does nothing (no fake called, nothing printed); with a stamp of other
# settings it builds again and writes its own.
built() {
    local name=$1 folder=$2 stamp=$3 status=0 before=$failures
    shift 3
    : >"$FAKE_CALLS"
    "$@" >"$work/out" 2>"$work/err" </dev/null || status=$?
    [ "$status" -eq 0 ] || { fail "$name: status $status: $(cat "$work/err")"; return 0; }
    [ -s "$folder/$stamp" ] || fail "$name: no stamp $folder/$stamp"
    [ ! -e "$folder.work" ] && [ ! -e "$folder.log" ] || fail "$name: the work folder or its log was left behind"
    grep -q '^apt-get .*source' "$FAKE_CALLS" || fail "$name: the source was not fetched"
    : >"$FAKE_CALLS"
    "$@" >"$work/out" 2>"$work/err" </dev/null || fail "$name: the second run failed: $(cat "$work/err")"
    [ ! -s "$FAKE_CALLS" ] && [ ! -s "$work/out" ] && [ ! -s "$work/err" ] ||
        fail "$name: the second run did something: $(cat "$FAKE_CALLS" "$work/out" "$work/err")"
    echo "other settings" >"$folder/$stamp"
    "$@" >"$work/out" 2>"$work/err" </dev/null || fail "$name: the rebuild failed: $(cat "$work/err")"
    grep -q '^cmake --build' "$FAKE_CALLS" || fail "$name: a stamp of other settings did not build again"
    [ "$(cat "$folder/$stamp")" != "other settings" ] || fail "$name: the rebuild left the other stamp"
    [ "$failures" -eq "$before" ] && echo "ok: $name: built, a second run did nothing, other settings built again"
    return 0
}

# scripts/osg-gles1
expect "osg-gles1: no cross compiler" "$work/osg-a" \
    '^scripts/osg-gles1: no armel cross compiler .*run scripts/deps' \
    env PATH="$work/no-cross" WIZVIEW_SYSROOT="$work/old-sysroot" "$top/scripts/osg-gles1" --handheld "$work/osg-a"
for sysroot in missing-sysroot bare-sysroot old-sysroot; do
    expect "osg-gles1: $sysroot" "$work/osg-$sysroot" \
        "^scripts/osg-gles1: the armel sysroot $work/$sysroot is missing or not complete: run scripts/sysroot\$" \
        env WIZVIEW_SYSROOT="$work/$sysroot" "$top/scripts/osg-gles1" --handheld "$work/osg-$sysroot"
done
stale "$work/osg-fetch"
expect "osg-gles1: source fetch" "$work/osg-fetch" \
    "^scripts/osg-gles1: fetching the source of openscenegraph=.* failed \(log: $work/osg-fetch.log\): .*run scripts/osg-gles1 again\$" \
    env PATH="$work/no-fetch:$PATH" "$top/scripts/osg-gles1" "$work/osg-fetch"
grep -q 'Temporary failure resolving' "$work/osg-fetch.log" || fail "source fetch: the log does not hold apt-get's error"
expect "osg-gles1: a patch that does not fit" "$work/osg-patch" \
    "^scripts/osg-gles1: applying patches/01-.*\.patch failed \(log: $work/osg-patch.log\): the patch does not fit the source; mend it\$" \
    env PATH="$work/fake:$PATH" "$top/scripts/osg-gles1" "$work/osg-patch"
LINES=tool expect "osg-gles1: configuring" "$work/osg-configure" \
    "^scripts/osg-gles1: configuring failed \(log: $work/osg-configure.log\): see the lines above\$" \
    env PATH="$fake_path" FAKE_FAIL=configure "$top/scripts/osg-gles1" "$work/osg-configure"
built "osg-gles1" "$work/osg-built" .wizview-osg-gles1 env PATH="$fake_path" "$top/scripts/osg-gles1" "$work/osg-built"

# scripts/sdl2
expect "sdl2: no cross compiler" "$work/sdl-a" \
    '^scripts/sdl2: no armel cross compiler .*run scripts/deps' \
    env PATH="$work/no-cross" WIZVIEW_SYSROOT="$work/good-sysroot" "$top/scripts/sdl2" --handheld "$work/sdl-a"
expect "sdl2: old sysroot" "$work/sdl-b" \
    "^scripts/sdl2: the armel sysroot $work/old-sysroot is missing or not complete: run scripts/sysroot\$" \
    env WIZVIEW_SYSROOT="$work/old-sysroot" "$top/scripts/sdl2" --handheld "$work/sdl-b"
stale "$work/sdl-fetch" .wizview-sdl2
expect "sdl2: source fetch" "$work/sdl-fetch" \
    "^scripts/sdl2: fetching the source of libsdl2=.* failed \(log: $work/sdl-fetch.log\): .*run scripts/sdl2 again\$" \
    env PATH="$work/no-fetch:$PATH" "$top/scripts/sdl2" "$work/sdl-fetch"
expect "sdl2: a patch that does not fit" "$work/sdl-patch" \
    "^scripts/sdl2: applying patches/sdl2/01-.*\.patch failed \(log: $work/sdl-patch.log\): the patch does not fit the source; mend it\$" \
    env PATH="$work/fake:$PATH" "$top/scripts/sdl2" "$work/sdl-patch"
LINES=tool expect "sdl2: compiling" "$work/sdl-build" \
    "^scripts/sdl2: building failed \(log: $work/sdl-build.log\): see the lines above\$" \
    env PATH="$fake_path" FAKE_FAIL=build "$top/scripts/sdl2" "$work/sdl-build"
grep -q 'error: the fake compilation fails' "$work/sdl-build.log" || fail "sdl2: compiling: the log does not hold the error"
built "sdl2" "$work/sdl-built" .wizview-sdl2 env PATH="$fake_path" "$top/scripts/sdl2" "$work/sdl-built"
[ -f "$work/sdl-built/share/doc/libsdl2-2.0-0/copyright" ] || fail "sdl2: Debian's copyright file is not carried beside the library"

# scripts/tslib: only the upstream tarball is fetched
expect "tslib: old sysroot" "$work/ts-a" \
    "^scripts/tslib: the armel sysroot $work/old-sysroot is missing or not complete: run scripts/sysroot\$" \
    env WIZVIEW_SYSROOT="$work/old-sysroot" "$top/scripts/tslib" --handheld "$work/ts-a"
stale "$work/ts-fetch" .wizview-tslib
: >"$FAKE_CALLS"
expect "tslib: source fetch" "$work/ts-fetch" \
    "^scripts/tslib: fetching the source of tslib=.* failed \(log: $work/ts-fetch.log\): .*run scripts/tslib again\$" \
    env PATH="$work/no-fetch:$PATH" "$top/scripts/tslib" "$work/ts-fetch"
: >"$FAKE_CALLS"
expect "tslib: a patch that does not fit" "$work/ts-patch" \
    "^scripts/tslib: applying patches/tslib/01-.*\.patch failed \(log: $work/ts-patch.log\): the patch does not fit the source; mend it\$" \
    env PATH="$work/fake:$PATH" "$top/scripts/tslib" "$work/ts-patch"
grep -q -- '--tar-only' "$FAKE_CALLS" || fail "tslib: more than the upstream tarball was asked for: $(cat "$FAKE_CALLS")"
LINES=tool expect "tslib: compiling" "$work/ts-build" \
    "^scripts/tslib: building failed \(log: $work/ts-build.log\): see the lines above\$" \
    env PATH="$fake_path" FAKE_FAIL=build "$top/scripts/tslib" "$work/ts-build"
built "tslib" "$work/ts-built" .wizview-tslib env PATH="$fake_path" "$top/scripts/tslib" "$work/ts-built"
[ -f "$work/ts-built/share/doc/libts0/copyright" ] || fail "tslib: the copyright file is not carried beside the library"

# The same scripts with the handheld's own SDK (--sdk): the SDK not named, named without its
# compilers, or with a sysroot that is none, each in a script of the three; then a build.
mkdir -p "$work/sdk/bin" "$work/sdk/sysroot/usr/include"
for tool in gcc g++; do printf '#!/bin/sh\nexit 0\n' >"$work/sdk/bin/arm-openwiz-linux-gnu-$tool"; done
chmod +x "$work/sdk/bin/"*
sdk=(WIZVIEW_SDK_PREFIX="$work/sdk/bin/arm-openwiz-linux-gnu-" WIZVIEW_SDK_SYSROOT="$work/sdk/sysroot")
expect "osg-gles1 --sdk: no SDK named" "$work/osg-sdk" \
    "^scripts/osg-gles1: name the handheld's SDK: WIZVIEW_SDK_PREFIX .* and WIZVIEW_SDK_SYSROOT .*scripts/sdk-standin makes a stand-in\$" \
    env -u WIZVIEW_SDK_PREFIX -u WIZVIEW_SDK_SYSROOT "$top/scripts/osg-gles1" --sdk "$work/osg-sdk"
expect "sdl2 --sdk: no compilers" "$work/sdl-sdk" \
    "^scripts/sdl2: the SDK has no compilers $work/sdk/bin/arm-none-gcc and $work/sdk/bin/arm-none-g\+\+: set WIZVIEW_SDK_PREFIX to their path without gcc\$" \
    env "${sdk[@]}" WIZVIEW_SDK_PREFIX="$work/sdk/bin/arm-none-" "$top/scripts/sdl2" --sdk "$work/sdl-sdk"
expect "tslib --sdk: no sysroot" "$work/ts-sdk" \
    "^scripts/tslib: the SDK's sysroot $work/sdk has no usr/include: set WIZVIEW_SDK_SYSROOT to the SDK's sysroot\$" \
    env "${sdk[@]}" WIZVIEW_SDK_SYSROOT="$work/sdk" "$top/scripts/tslib" --sdk "$work/ts-sdk"
built "tslib --sdk" "$work/ts-sdk-built" .wizview-tslib env PATH="$fake_path" "${sdk[@]}" "$top/scripts/tslib" --sdk "$work/ts-sdk-built"
grep -qx -- "-DWIZVIEW_SDK_PREFIX=$work/sdk/bin/arm-openwiz-linux-gnu-" "$work/ts-sdk-built/.wizview-tslib" ||
    fail "tslib --sdk: the stamp does not name the SDK's compilers"
expect "sdk-standin: old sysroot" "$work/standin" \
    "^scripts/sdk-standin: the armel sysroot $work/old-sysroot is missing or not complete: run scripts/sysroot\$" \
    env WIZVIEW_SYSROOT="$work/old-sysroot" "$top/scripts/sdk-standin" "$work/standin"

# scripts/sysroot
mkdir -p "$work/sysroot-fetch/usr/include"
expect "sysroot: package fetch" "$work/sysroot-fetch" \
    "^scripts/sysroot: reading the package lists failed \(log: $work/sysroot-fetch.log\): .*run scripts/sysroot again\$" \
    env PATH="$work/no-fetch:$PATH" "$top/scripts/sysroot" "$work/sysroot-fetch"
expect "sysroot: check" "$work/nothing" \
    "^scripts/sysroot: $work/old-sysroot is not a sysroot of this package list: run scripts/sysroot\$" \
    "$top/scripts/sysroot" --check "$work/old-sysroot"
[ -f "$work/old-sysroot/.wizview-packages" ] || fail "sysroot check: the check changed the folder it checked"

# scripts/bench-armel, in a copy of the scripts whose build holds stand-ins of the programs
# it needs first: the fetch of qemu's plugin header.
tree=$work/tree
mkdir -p "$tree/build-handheld/tests" "$tree/build-handheld/bench" "$tree/build"
cp -r "$top/scripts" "$top/bench" "$tree/"
for program in build-handheld/tests/wizview_simulated build-handheld/bench/page_redraw build/make_bench_scenes; do
    printf '#!/bin/sh\n' >"$tree/$program"
    chmod +x "$tree/$program"
done
expect "bench-armel: old sysroot" "$work/nothing" \
    "^scripts/bench-armel: the armel sysroot $work/old-sysroot is missing or not complete: run scripts/sysroot\$" \
    env WIZVIEW_SYSROOT="$work/old-sysroot" "$tree/scripts/bench-armel"
if dpkg-query -W qemu-user >/dev/null 2>&1; then
    stale "$tree/build/qemu-plugin" .wizview-qemu-header
    expect "bench-armel: source fetch" "$tree/build/qemu-plugin" \
        "^scripts/bench-armel: fetching the source of qemu=.* failed \(log: $tree/build/qemu-plugin.log\): .*run scripts/bench-armel again\$" \
        env PATH="$work/no-fetch:$PATH" WIZVIEW_SYSROOT="$work/good-sysroot" "$tree/scripts/bench-armel"
else
    echo "SKIPPED: bench-armel's fetch: qemu-user is not installed"
fi

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
