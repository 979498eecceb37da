# The steps the scripts that fetch and build a dependency share (scripts/osg-gles1,
# scripts/sdl2, scripts/tslib, scripts/bench-armel): a source fetched through a private apt
# configuration, our patches, a stamp that makes a second run do nothing, a CMake build.
# A script sets `me` (its name in messages) and `top`, then sources this file. The scripts
# that build wizview, test and measure it take from it the way to fail (die) and the number
# of jobs (build_jobs).
#
# Every failure is one line on standard error, "$me: ...", status 1, and leaves nothing that
# looks built: the folders given to build_begin are removed on every failure, also one that
# set -e stops. A step's own output goes to the log (build_begin's LOG), kept on failure.

build_cleanup=()
build_exit_hooks=()
# at_exit COMMAND...: run COMMAND when the script ends, however it ends.
at_exit() { build_exit_hooks+=("$*"); }
build_on_exit() {
    local status=$? hook
    if [ "$status" -ne 0 ] && [ ${#build_cleanup[@]} -gt 0 ]; then
        rm -rf "${build_cleanup[@]}"
    fi
    for hook in "${build_exit_hooks[@]}"; do eval "$hook" || true; done
    return "$status"
}
trap build_on_exit EXIT

# die MESSAGE: one line, status 1.
die() { echo "$me: $*" >&2; exit 1; }

# build_jobs: how many jobs a build or a test run takes: as many as there are processors this
# script may use, eight at most (the machine is shared), or BUILD_JOBS when it is set.
build_jobs() {
    local jobs=${BUILD_JOBS:-$(nproc)}
    [ -n "${BUILD_JOBS:-}" ] || [ "$jobs" -le 8 ] || jobs=8
    echo "$jobs"
}

# need_cross PROGRAM: the armel cross compiler.
need_cross() {
    command -v "$1" >/dev/null || die "no armel cross compiler ($1 is not on PATH): run scripts/deps"
}

# need_sysroot FOLDER: FOLDER is a sysroot of scripts/sysroot's package list. The one check
# of the sysroot every script makes.
need_sysroot() {
    "$top/scripts/sysroot" --check "$1" >/dev/null 2>&1 ||
        die "the armel sysroot $1 is missing or not complete: run scripts/sysroot"
}

# cross_toolchain TARGET: a cross build for the handheld, TARGET handheld (Debian's armel
# cross compiler and scripts/sysroot's sysroot, $WIZVIEW_SYSROOT or build/sysroot-armel) or
# sdk (the handheld's own SDK, named by WIZVIEW_SDK_PREFIX and WIZVIEW_SDK_SYSROOT), checked,
# into `sysroot`, `cc` (its C compiler), `toolchain` (the toolchain file, from the top) and
# `cross` (the CMake settings that select it).
cross_toolchain() {
    case $1 in
        handheld)
            sysroot=$(realpath -m "${WIZVIEW_SYSROOT:-$top/build/sysroot-armel}")
            need_cross arm-linux-gnueabi-g++
            need_sysroot "$sysroot"
            cc=arm-linux-gnueabi-gcc
            toolchain=cmake/toolchains/armel.cmake
            cross=(-DCMAKE_TOOLCHAIN_FILE="$top/$toolchain" -DWIZVIEW_SYSROOT="$sysroot") ;;
        sdk)
            need_sdk
            cc=${sdk_prefix}gcc
            toolchain=cmake/toolchains/sdk.cmake
            cross=(-DCMAKE_TOOLCHAIN_FILE="$top/$toolchain" -DWIZVIEW_SDK_PREFIX="$sdk_prefix"
                   -DWIZVIEW_SDK_SYSROOT="$sysroot") ;;
    esac
}

# need_sdk: WIZVIEW_SDK_PREFIX and WIZVIEW_SDK_SYSROOT name an SDK's compilers and its
# sysroot; both made absolute into `sdk_prefix` and `sysroot`.
need_sdk() {
    [ -n "${WIZVIEW_SDK_PREFIX:-}" ] && [ -n "${WIZVIEW_SDK_SYSROOT:-}" ] ||
        die "name the handheld's SDK: WIZVIEW_SDK_PREFIX (its compilers' path without gcc, such as /opt/openwiz/toolchain/bin/arm-openwiz-linux-gnu-) and WIZVIEW_SDK_SYSROOT (its sysroot); scripts/sdk-standin makes a stand-in"
    # Made absolute as it is written: a link, such as a compiler driver's, is not followed.
    sdk_prefix=$(realpath -m -s "${WIZVIEW_SDK_PREFIX}x")
    sdk_prefix=${sdk_prefix%x}
    sysroot=$(realpath -m "$WIZVIEW_SDK_SYSROOT")
    [ -x "${sdk_prefix}gcc" ] && [ -x "${sdk_prefix}g++" ] ||
        die "the SDK has no compilers ${sdk_prefix}gcc and ${sdk_prefix}g++: set WIZVIEW_SDK_PREFIX to their path without gcc"
    [ -d "$sysroot/usr/include" ] ||
        die "the SDK's sysroot $sysroot has no usr/include: set WIZVIEW_SDK_SYSROOT to the SDK's sysroot"
}

# accepted_flags FLAG...: those of the FLAGs the C compiler `cc` (default gcc) accepts, on one
# line: an SDK's older GCC knows fewer of them.
accepted_flags() {
    local flag accepted=()
    for flag; do
        "${cc:-gcc}" "$flag" -c -x c /dev/null -o /dev/null 2>/dev/null && accepted+=("$flag")
    done
    echo "${accepted[*]}"
}

# installed_source PACKAGE: "SOURCE=VERSION" of the installed PACKAGE, the source built.
installed_source() {
    dpkg-query -W -f='${source:Package}=${source:Version}' "$1" 2>/dev/null ||
        die "$1 is not installed (its version is the one built): run scripts/deps"
}

# patches_in FOLDER: the patches of FOLDER (*.patch, in name order), into the array `patches`.
patches_in() {
    local patch
    patches=()
    for patch in "$1"/*.patch; do
        [ -f "$patch" ] && patches+=("$patch")
    done
    return 0
}

# stamp_wanted LINE...: the stamp's contents: the lines given, then each patch's checksum.
stamp_wanted() {
    printf '%s\n' "$@"
    (cd "$top" && for patch in "${patches[@]}"; do sha256sum "${patch#"$top/"}"; done)
}

# up_to_date STAMP WANTED: STAMP holds WANTED.
up_to_date() { [ -f "$1" ] && [ "$(cat "$1")" = "$2" ]; }

# build_begin PREFIX: a fresh start into PREFIX: PREFIX, PREFIX.work and PREFIX.log
# removed; `work` and `log` set; PREFIX and PREFIX.work removed on any failure from here on.
build_begin() {
    prefix=$1 work=$1.work log=$1.log
    rm -rf "$prefix" "$work" "$log"
    build_cleanup=("$prefix" "$work")
    mkdir -p "$work"
    : >"$log"
}

# build_done STAMP WANTED: the work folder and log removed, the stamp written.
build_done() {
    rm -rf "$work" "$log"
    build_cleanup=()
    echo "$2" >"$1"
}

# step WHAT ADVICE COMMAND...: COMMAND with its output in the log; on failure one line:
# "WHAT failed (log: LOG): ADVICE".
step() {
    local what=$1 advice=$2
    shift 2
    echo "== $what" >>"$log"
    "$@" >>"$log" 2>&1 || die "$what failed (log: $log): $advice"
}

# compile_step WHAT COMMAND...: a configuration or compilation: on failure the tool's own
# words (the first errors, or the log's end) come before the one line, as CI keeps no log.
compile_step() {
    local what=$1 from
    shift
    echo "== $what" >>"$log"
    from=$(($(wc -l <"$log") + 1))
    "$@" >>"$log" 2>&1 && return 0
    tail -n "+$from" "$log" >"$log.step"
    grep -B 5 -A 15 -m 3 -E '(error|Error)' "$log.step" >&2 || tail -n 30 "$log.step" >&2
    rm -f "$log.step"
    die "$what failed (log: $log): see the lines above"
}

# fetch_source SOURCE=VERSION [--upstream [MEMBER...]]: Debian's source of that version into
# $work/source, unpacked into $work/source/tree. With --upstream, only the upstream tarball
# of that source is fetched and unpacked (without Debian's packaging and its patches), whole
# or only the MEMBERs named (wildcards allowed).
fetch_source() {
    local version=$1
    shift
    mkdir -p "$work/source"
    echo "$me: fetching the source of $version"
    step "fetching the source of $version" \
        "check this machine's apt sources (deb lines whose deb-src twins serve $version), then run $me again" \
        build_fetch "$version" "$@"
}
build_fetch() (
    local version=$1 upstream=
    shift
    if [ "${1:-}" = --upstream ]; then upstream=--tar-only; shift; fi
    . "$top/scripts/lib/private_apt.sh"
    private_apt "$work/apt" deb-src 'APT::Sandbox::User "root";'
    apt-get -q update
    cd "$work/source"
    apt-get -q source --download-only $upstream "$version"
    if [ -n "$upstream" ]; then
        mkdir tree
        tar -C tree --strip-components=1 -xf "$(ls ./*.orig.tar.* | grep -v '\.asc$' | head -n 1)" ${1:+--wildcards} "$@"
    else
        dpkg-source -x ./*.dsc tree
    fi
)

# apply_patches: each of `patches` onto $work/source/tree.
apply_patches() {
    local patch
    for patch in "${patches[@]}"; do
        step "applying ${patch#"$top/"}" "the patch does not fit the source; mend it" \
            patch -d "$work/source/tree" -p1 --batch --forward -i "$patch"
    done
}

# cmake_build SETTING...: configures $work/source/tree into $work/build with the settings,
# and builds it (CMAKE_BUILD_TARGETS: the targets, default all) in build_jobs jobs. The
# targets of CMAKE_OPTIONAL_TARGETS are built too where the configuration made them (where it
# found what they need); those it did not make are named in the array `left_out`.
cmake_build() {
    local targets=${CMAKE_BUILD_TARGETS:-} made name
    compile_step "configuring" cmake -S "$work/source/tree" -B "$work/build" -Wno-dev "$@"
    left_out=()
    if [ -n "${CMAKE_OPTIONAL_TARGETS:-}" ]; then
        made=$(cmake --build "$work/build" --target help | sed -n 's/^\.\.\. \([^ ]*\).*/\1/p')
        for name in $CMAKE_OPTIONAL_TARGETS; do
            if grep -qxF -- "$name" <<<"$made"; then targets+=" $name"; else left_out+=("$name"); fi
        done
    fi
    compile_step "building" cmake --build "$work/build" -j "$(build_jobs)" \
        ${targets:+--target $targets} -- --no-print-directory
}
