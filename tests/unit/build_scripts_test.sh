#!/usr/bin/env bash
# scripts/osg-gles1 and scripts/sysroot on bad ground: no cross compiler, a sysroot that is
# missing or not complete, a package fetch that fails. Each case must stop with status 1 and
# one line on standard error that names the step and what to run, and leave neither the
# output folder nor its work folder behind, so that no later run takes a half-made folder as
# done; a failed fetch also removes a folder an earlier build with other settings left.
# Nothing is downloaded: apt-get is replaced by one that fails as a fetch without a network
# does.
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

# Sysroots: one that does not exist, one that is a bare folder, one from another package list.
mkdir -p "$work/bare-sysroot/usr/include" "$work/old-sysroot/usr/include"
printf 'libc6-dev\n' >"$work/old-sysroot/.wizview-packages"

# A folder left by an earlier build with other settings: its stamp does not match.
stale() { mkdir -p "$1/lib"; echo "another build" >"$1/.wizview-osg-gles1"; : >"$1/lib/libosg.so"; }

# expect CASE FOLDER PATTERN COMMAND...: status 1, one line on stderr matching PATTERN, and
# FOLDER and FOLDER.work gone.
expect() {
    local name=$1 folder=$2 pattern=$3 status=0 before=$failures
    shift 3
    "$@" >"$work/out" 2>"$work/err" </dev/null || status=$?
    [ "$status" -eq 1 ] || fail "$name: status $status, expected 1 ($(head -n 3 "$work/err"))"
    [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$name: not one line on stderr: $(cat "$work/err")"
    grep -qE "$pattern" "$work/err" || fail "$name: stderr '$(cat "$work/err")' does not match '$pattern'"
    [ ! -e "$folder" ] || fail "$name: $folder was left behind"
    [ ! -e "$folder.work" ] || fail "$name: $folder.work was left behind"
    [ "$failures" -eq "$before" ] && echo "ok: $name: $(cat "$work/err")"
    return 0
}

expect "no cross compiler" "$work/osg-a" \
    '^scripts/osg-gles1: no armel cross compiler .*run scripts/deps' \
    env PATH="$work/no-cross" WIZVIEW_SYSROOT="$work/old-sysroot" "$top/scripts/osg-gles1" --handheld "$work/osg-a"
for sysroot in missing-sysroot bare-sysroot old-sysroot; do
    expect "$sysroot" "$work/osg-$sysroot" \
        "^scripts/osg-gles1: the armel sysroot $work/$sysroot is missing or not complete: run scripts/sysroot\$" \
        env WIZVIEW_SYSROOT="$work/$sysroot" "$top/scripts/osg-gles1" --handheld "$work/osg-$sysroot"
done
stale "$work/osg-fetch"
expect "source fetch" "$work/osg-fetch" \
    "^scripts/osg-gles1: fetching the source of openscenegraph=.* failed \(log: $work/osg-fetch.log\): .*run scripts/osg-gles1 again\$" \
    env PATH="$work/no-fetch:$PATH" "$top/scripts/osg-gles1" "$work/osg-fetch"
grep -q 'Temporary failure resolving' "$work/osg-fetch.log" || fail "source fetch: the log does not hold apt-get's error"

mkdir -p "$work/sysroot-fetch/usr/include"
expect "package fetch" "$work/sysroot-fetch" \
    "^scripts/sysroot: reading the package lists failed \(log: $work/sysroot-fetch.log\): .*run scripts/sysroot again\$" \
    env PATH="$work/no-fetch:$PATH" "$top/scripts/sysroot" "$work/sysroot-fetch"
[ ! -e "$work/sysroot-fetch.apt" ] || fail "package fetch: $work/sysroot-fetch.apt was left behind"
expect "sysroot check" "$work/nothing" \
    "^scripts/sysroot: $work/old-sysroot is not a sysroot of this package list: run scripts/sysroot\$" \
    "$top/scripts/sysroot" --check "$work/old-sysroot"
[ -f "$work/old-sysroot/.wizview-packages" ] || fail "sysroot check: the check changed the folder it checked"

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
