# start_private_xvfb: starts an X server of our own at 640x480x24 and exports DISPLAY;
# XVFB_PID names it. Display numbers are tried from one derived from our process id, so
# servers started at the same moment by parallel runs do not race for the same number.
start_private_xvfb() {
    local n=$(( 100 + $$ % 800 )) tries
    for tries in $(seq 40); do
        if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
            Xvfb ":$n" -screen 0 640x480x24 -nolisten tcp >/dev/null 2>&1 &
            XVFB_PID=$!
            for _ in $(seq 100); do
                [ -e "/tmp/.X11-unix/X$n" ] && kill -0 "$XVFB_PID" 2>/dev/null && break
                kill -0 "$XVFB_PID" 2>/dev/null || break
                sleep 0.05
            done
            if kill -0 "$XVFB_PID" 2>/dev/null && DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
                export DISPLAY=":$n"
                return 0
            fi
            kill "$XVFB_PID" 2>/dev/null || true
            XVFB_PID=
        fi
        n=$(( 100 + (n - 100 + 1) % 800 ))
    done
    echo "could not start Xvfb" >&2
    return 1
}
