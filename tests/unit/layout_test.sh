#!/usr/bin/env bash
# The folders' include lines keep the program's layout: app/ is the top and nothing includes
# it; shell/ serves app/ and viewer/; events/ is a leaf under hw/ and touch/; controls/
# serves viewer/ alone and knows keys, never buttons or registers. Fails naming every
# include that crosses a line.
set -euo pipefail
cd "${SOURCE_DIR:-$(dirname "$0")/../..}"

# FOLDERS|FOLDERS THEY MUST NOT INCLUDE
rules=(
    "shell viewer scene controls events hw touch texture platform|app"
    "hw touch texture platform events scene|viewer controls shell"
    "app shell scene events hw touch texture platform|controls"
    "controls|hw touch"
    "events|hw touch texture platform"
)
crossings=0
for rule in "${rules[@]}"; do
    read -r -a folders <<<"${rule%|*}"
    read -r -a forbidden <<<"${rule#*|}"
    pattern="^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($(IFS='|'; echo "${forbidden[*]}"))/"
    for folder in "${folders[@]}"; do
        [ -d "$folder" ] || continue
        while IFS= read -r hit; do
            echo "layout: $hit (${folder}/ must not include ${forbidden[*]})"
            crossings=$((crossings + 1))
        done < <(grep -rnE "$pattern" "$folder" --include='*.h' --include='*.cpp' --include='*.c' || true)
    done
done
[ "$crossings" -eq 0 ] || { echo "layout: $crossings include(s) cross the layout's lines"; exit 1; }
echo "layout: every include keeps to the layout"
