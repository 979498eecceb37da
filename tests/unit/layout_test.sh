#!/usr/bin/env bash
# The folders keep the layout of docs/architecture.md: its table says which folders each
# folder may use. Every include of a folder's code names its own folder or one of those,
# every folder of code is in the table, and each folder's library in CMakeLists.txt
# (wizview_folder) uses exactly the folders of its row. Fails naming every line crossed.
# The check runs first on small trees that cross each kind of line, and must fail there.
set -euo pipefail
source_dir=$(cd "${SOURCE_DIR:-$(dirname "$0")/../..}" && pwd)

# Folders around the code, which the table leaves out.
outside=" tests bench tools data scripts cmake patches docs "

# table_rows TREE: "FOLDER USED..." for every row of the table, from the line under its
# header to the first line that is no row.
table_rows() {
    awk -F'|' '
        /^\| *folder *\| *its job *\| *may use *\| *$/ { inside = 1; next }
        inside && /^\|[-| ]*\| *$/ { next }
        inside && !/^\|/ { exit }
        inside {
            folder = $2; gsub(/[ `\/]/, "", folder)
            used = ""
            rest = $4
            while (match(rest, /`[a-z_]+\/`/)) {
                used = used " " substr(rest, RSTART + 1, RLENGTH - 3)
                rest = substr(rest, RSTART + RLENGTH)
            }
            print folder used
        }' "$1/docs/architecture.md"
}

# folder_calls TREE: "FOLDER USED..." for every wizview_folder call of CMakeLists.txt.
folder_calls() {
    awk '
        !call && /^[[:space:]]*wizview_folder\(/ { call = 1; text = "" }
        call {
            text = text " " $0
            if (index($0, ")")) {
                sub(/^[^(]*\(/, "", text); sub(/\).*/, "", text)
                n = split(text, words, /[[:space:]]+/)
                line = ""; uses = 0
                for (i = 1; i <= n; i++) {
                    if (words[i] == "") continue
                    if (line == "") { line = words[i]; continue }
                    if (words[i] == "USES") { uses = 1; continue }
                    if (uses) line = line " " words[i]
                }
                print line
                call = 0
            }
        }' "$1/CMakeLists.txt"
}

# check TREE: prints every line crossed; returns how many.
check() {
    local tree=$1 crossings=0 folder used hit dir name included
    declare -A may=()
    while read -r folder used; do
        may[$folder]=" $folder $used "
    done < <(table_rows "$tree")
    if [ "${#may[@]}" -eq 0 ]; then
        echo "layout: no table of folders in $tree/docs/architecture.md"
        return 1
    fi
    for dir in "$tree"/*/; do
        name=$(basename "$dir")
        case "$outside" in *" $name "*) continue ;; esac
        [[ "$name" == build* ]] && continue
        if [ -n "$(find "$dir" -name '*.cpp' -o -name '*.c' -o -name '*.h' | head -1)" ] && [ -z "${may[$name]:-}" ]; then
            echo "layout: $name/ holds code and is not in the table of docs/architecture.md"
            crossings=$((crossings + 1))
        fi
    done
    for folder in "${!may[@]}"; do
        [ -d "$tree/$folder" ] || continue
        while IFS= read -r hit; do
            included=$(sed -E 's/^[^:]*:[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([a-z_]+)\/.*/\1/' <<<"$hit")
            [ -n "${may[$included]:-}" ] || continue  # not one of our folders
            case "${may[$folder]}" in *" $included "*) continue ;; esac
            echo "layout: ${hit#"$tree"/} ($folder/ may use only:${may[$folder]#" $folder"})"
            crossings=$((crossings + 1))
        done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<][a-z_]+/' "$tree/$folder" \
            --include='*.h' --include='*.cpp' --include='*.c' || true)
    done
    while read -r folder used; do
        if [ -z "${may[$folder]:-}" ]; then
            echo "layout: CMakeLists.txt makes a library of $folder/, which the table does not name"
            crossings=$((crossings + 1))
            continue
        fi
        local wanted linked
        wanted=$(tr ' ' '\n' <<<"${may[$folder]}" | grep -vx -e '' -e "$folder" | sort | tr '\n' ' ')
        linked=$(tr ' ' '\n' <<<"$used" | grep -v '^$' | sort | tr '\n' ' ')
        if [ "$wanted" != "$linked" ]; then
            echo "layout: CMakeLists.txt links wizview_$folder with the folders '${linked% }', the table says '${wanted% }'"
            crossings=$((crossings + 1))
        fi
    done < <(folder_calls "$tree")
    return "$crossings"
}

# Small trees, each crossing one line the real one must keep.
fixtures=$(mktemp -d)
trap 'rm -rf "$fixtures"' EXIT
fixture() {  # fixture NAME: a copy of the table and the build, and one file per folder
    local tree=$fixtures/$1 folder
    mkdir -p "$tree/docs"
    cp "$source_dir/docs/architecture.md" "$tree/docs/"
    cp "$source_dir/CMakeLists.txt" "$tree/"
    while read -r folder _; do
        mkdir -p "$tree/$folder"
        echo "#include \"$folder/own.h\"" >"$tree/$folder/own.cpp"
    done < <(table_rows "$source_dir")
    echo "$tree"
}
tree=$(fixture clean)
check "$tree" >/dev/null || { echo "layout: the check fails a tree that keeps the layout:"; check "$tree" || true; exit 1; }
tree=$(fixture include)
echo '#include "viewer/run_viewer.h"' >>"$tree/controls/own.cpp"
said=$(check "$tree") && { echo "layout: the check passes controls/ including viewer/"; exit 1; }
grep -q '^layout: controls/own.cpp:2:#include "viewer/run_viewer.h"' <<<"$said" ||
    { echo "layout: the check does not name the include that crosses: $said"; exit 1; }
tree=$(fixture folder)
mkdir "$tree/gadgets" && echo 'int x;' >"$tree/gadgets/x.cpp"
check "$tree" >/dev/null && { echo "layout: the check passes a folder of code missing from the table"; exit 1; }
tree=$(fixture link)
sed -i -E '0,/^wizview_folder\(events /s//wizview_folder(events USES hw /' "$tree/CMakeLists.txt"
grep -q '^wizview_folder(events USES hw ' "$tree/CMakeLists.txt" || { echo "layout: the link fixture found no events library"; exit 1; }
check "$tree" >/dev/null && { echo "layout: the check passes a library linking a folder its row does not name"; exit 1; }

crossings=0
check "$source_dir" || crossings=$?
[ "$crossings" -eq 0 ] || { echo "layout: $crossings line(s) of the layout crossed"; exit 1; }
echo "layout: $(table_rows "$source_dir" | wc -l) folders, every include and library keeps to docs/architecture.md"
