#!/usr/bin/env bash
# The window's title, as window managers and taskbars read it: the ICCCM name in the STRING
# encoding and the EWMH name in UTF-8, both exactly "Test OpenSceneGraph".
. "$(dirname "$0")/lib.sh"

start_xvfb
start_viewer
wait_window
while read -r property type; do
    line=$(xprop -id "$WINDOW" "$property")
    [ "$line" = "$property($type) = \"Test OpenSceneGraph\"" ] || fail "$property: $line"
done <<'PROPERTIES'
WM_NAME STRING
_NET_WM_NAME UTF8_STRING
PROPERTIES
press_escape
wait_viewer
[ "$STATUS" -eq 0 ] || fail "status $STATUS"
echo "ok: WM_NAME and _NET_WM_NAME"
