#!/usr/bin/env bash
# The program's own code stays GNU C++98, the dialect of the handheld SDK's GCC 4 compilers.
# Every source file of the program's folders is compiled as -std=gnu++98 by the build
# (compile_commands.json of BINARY_DIR), and that compile command fails on a C++11
# construct: one program file with a nullptr added is compiled by its own command, and
# must fail there.
set -euo pipefail
source_dir=$(cd "${SOURCE_DIR:-$(dirname "$0")/../..}" && pwd)
binary_dir=$(cd "${BINARY_DIR:?}" && pwd)
commands=$binary_dir/compile_commands.json
[ -f "$commands" ] || { echo "cxx98: no $commands"; exit 1; }
folders="app shell events controls viewer scene hw touch texture platform"

status=0
# Each program source with at least one gnu++98 compile command.
sources=$(cd "$source_dir" && for folder in $folders; do ls "$folder"/*.cpp 2>/dev/null; done)
for source in $sources; do
    found=$(jq -r --arg file "$source_dir/$source" \
        '[.[] | select(.file == $file) | .command | select(test(" -std=gnu\\+\\+98( |$)"))] | length' "$commands")
    if [ "$found" -eq 0 ]; then
        echo "cxx98: $source is not compiled as GNU C++98"
        status=1
    fi
done
[ $status -eq 0 ] || exit 1

# One program file's own command, on a copy of the file with a C++11 construct.
probe_source=viewer/run_viewer.cpp
entry=$(jq -c --arg file "$source_dir/$probe_source" \
    '[.[] | select(.file == $file) | select(.command | test(" -std=gnu\\+\\+98( |$)"))][0]' "$commands")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
probe=$work/probe.cpp
{ cat "$source_dir/$probe_source"; echo 'void* wizview_probe_pointer = nullptr;'; } >"$probe"
command=$(jq -r '.command' <<<"$entry" | sed -E "s| -o [^ ]+| -o $work/probe.o|; s| -c [^ ]+| -c $probe|")
directory=$(jq -r '.directory' <<<"$entry")
if (cd "$directory" && eval "$command") >"$work/out" 2>&1; then
    echo "cxx98: $probe_source with a nullptr added compiled with the program's own flags"
    exit 1
fi
grep -q "nullptr" "$work/out" || { echo "cxx98: the probe failed for another reason:"; cat "$work/out"; exit 1; }
