# start_private_xvfb: starts an X server of our own at 640x480x24 and exports DISPLAY;
# XVFB_PID names it. Xvfb picks a free display itself (-displayfd); starts are taken one at
# a time across the machine, since two servers starting at once can pick the same number.
# -noreset: by default the server resets whenever its last client leaves, and refuses
# connections meanwhile; a viewer started just then would find no display. -r: no key
# repeats, so that a key held down by a test, however slow the viewer, is one press
# (XVFB_KEY_REPEAT=1 keeps the server's repeats, for a test of a key held down).
start_private_xvfb() {
    local lock display_file lockfd repeat=-r
    [ -n "${XVFB_KEY_REPEAT:-}" ] && repeat=
    lock="${TMPDIR:-/tmp}/.wizview-xvfb.lock"
    display_file=$(mktemp)
    exec {lockfd}>>"$lock"
    flock "$lockfd"
    Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -noreset $repeat 3>"$display_file" >/dev/null 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 200); do
        [ -s "$display_file" ] && break
        kill -0 "$XVFB_PID" 2>/dev/null || break
        sleep 0.05
    done
    flock -u "$lockfd"
    exec {lockfd}>&-
    if [ -s "$display_file" ] && kill -0 "$XVFB_PID" 2>/dev/null; then
        export DISPLAY=":$(cat "$display_file")"
        rm -f "$display_file"
        # Ready only once it answers a client.
        for _ in $(seq 100); do
            xdpyinfo >/dev/null 2>&1 && return 0
            kill -0 "$XVFB_PID" 2>/dev/null || break
            sleep 0.1
        done
    fi
    rm -f "$display_file"
    kill "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=
    echo "could not start Xvfb" >&2
    return 1
}
