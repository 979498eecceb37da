#!/usr/bin/env bash
# scripts/bundle refuses a binary it cannot carry whole: one that needs a library that is
# neither the base system's nor found stops it with the library named, and leaves no bundle.
. "$(dirname "$0")/../e2e/lib.sh"
: "${SOURCE_DIR:?}" "${BUILD_DIR:?}"

mkdir -p "$WORK/build"
cp "$BUILD_DIR/wizview_shipped" "$WORK/build/"
patchelf --add-needed libnowhere.so.7 "$WORK/build/wizview_shipped"
status=0
"$SOURCE_DIR/scripts/bundle" "$WORK/build" "$WORK/bundle" >"$WORK/out" 2>"$WORK/err" || status=$?
[ "$status" -ne 0 ] || fail "scripts/bundle succeeded with a library it cannot find"
grep -q 'needs libnowhere.so.7, which is neither in the base system nor in' "$WORK/err" ||
    fail "the message does not name the library: $(cat "$WORK/err")"
[ "$(wc -l < "$WORK/err")" -eq 1 ] || fail "more than one line: $(cat "$WORK/err")"
[ ! -e "$WORK/bundle" ] && [ ! -e "$WORK/bundle.tar.gz" ] && [ ! -e "$WORK/bundle.work" ] ||
    fail "a half-made bundle was left: $(ls "$WORK")"
echo "ok: $(cat "$WORK/err")"
