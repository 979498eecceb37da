#!/usr/bin/env bash
# No program of the build names the current folder in its run path: the loader reads an
# empty entry of a run path (a leading, trailing or doubled colon) as the folder the program
# was started from, and would load a library of that name found there. And `cmake --install`
# gives a wizview with no run path at all, as docs/building.md says.
# The check first runs on a small program linked with a trailing colon, and must fail there.
set -euo pipefail
: "${BINARY_DIR:?BINARY_DIR must name the build folder}"
work=$(mktemp -d "${TMPDIR:-/tmp}/wizview-run-path.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# run_path FILE: FILE's run path (RUNPATH or RPATH) as it stands, or nothing.
run_path() { readelf -d "$1" | sed -n 's/.*(R[UN]*PATH).*\[\(.*\)\]$/\1/p'; }
# names_current_folder FILE: whether FILE's run path has an empty entry.
names_current_folder() {
    local path
    path=$(run_path "$1")
    [ -n "$path" ] && [[ ":$path:" == *::* ]]
}

# The check on programs whose run paths are known.
echo 'int main(void) { return 0; }' > "$work/fixture.c"
while read -r name runpath expected; do
    cc -o "$work/$name" "$work/fixture.c" "-Wl,-rpath,${runpath#-}" -Wl,--enable-new-dtags
    if names_current_folder "$work/$name"; then found=yes; else found=no; fi
    [ "$found" = "$expected" ] || fail "the check says '$found' for a run path of '$(run_path "$work/$name")'"
done <<'CASES'
trailing /usr/lib/a: yes
leading :/usr/lib/a yes
doubled /usr/lib/a::/usr/lib/b yes
plain /usr/lib/a:/usr/lib/b no
origin $ORIGIN/../lib no
CASES
[ "$failures" = 0 ] || exit 1

# The build's programs: the viewers, the tools and the tests' programs.
checked=0
while IFS= read -r -d '' file; do
    head -c 4 "$file" | grep -q $'^\x7fELF' || continue
    checked=$((checked + 1))
    ! names_current_folder "$file" || fail "$file: its run path names the current folder: $(run_path "$file")"
done < <(find "$BINARY_DIR" -maxdepth 1 -type f -executable -print0; find "$BINARY_DIR/tests" "$BINARY_DIR/bench" -maxdepth 2 -type f -executable -print0 2>/dev/null)
[ "$checked" -gt 0 ] || fail "no program found in $BINARY_DIR"

# An installed wizview: the program and the model, no run path.
cmake --install "$BINARY_DIR" --prefix "$work/prefix" > "$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; fail "cmake --install failed"; exit 1; }
installed=$work/prefix/bin/wizview
[ -x "$installed" ] || fail "no $installed"
[ -f "$work/prefix/share/wizview/spaceship.osg" ] || fail "no share/wizview/spaceship.osg installed"
[ -z "$(run_path "$installed")" ] || fail "the installed wizview has a run path: $(run_path "$installed")"
cmp -s <(readelf -d "$installed" | grep NEEDED) <(readelf -d "$BINARY_DIR/wizview" | grep NEEDED) ||
    fail "the installed wizview needs other libraries than the build's"

[ "$failures" = 0 ] || exit 1
echo "ok: $checked programs without the current folder in their run path; the installed wizview has none"
