#!/usr/bin/env bash
# A quit request while the model is still loading, from loaders that never return: a
# download from a server that accepts and never answers, and a FIFO that nobody writes.
# Meanwhile the window shows the clear colour. SIGINT, SIGTERM, SIGHUP and the window's
# close each end the run at once, with status 0 and the timer stopped.
. "$(dirname "$0")/lib.sh"
require_standin
: "${SILENT_SERVER:?}" "${CLOSE_REQUEST:?}"

start_xvfb
"$SILENT_SERVER" > "$WORK/server" &
HELPER_PIDS+=($!)
for _ in $(seq $((100 * PATIENCE))); do
    [ -s "$WORK/server" ] && break
    sleep 0.1
done
port=$(head -n 1 "$WORK/server")
[ -n "$port" ] || fail "the silent server did not start"
mkfifo "$WORK/never.osg"

accepted() { grep -c '^accepted$' "$WORK/server" || true; }

for source in download fifo; do
    for request in INT TERM HUP close; do
        create_image
        case $source in
            download) model="http://127.0.0.1:$port/model.osg" ;;
            fifo) model="$WORK/never.osg" ;;
        esac
        connections=$(accepted)
        start_handheld_viewer -- "$model"
        wait_window
        if [ "$source" = download ]; then
            for _ in $(seq $((100 * PATIENCE))); do
                [ "$(accepted)" -gt "$connections" ] && break
                sleep 0.1
            done
            [ "$(accepted)" -gt "$connections" ] || fail "$source: the viewer never asked the server"
        fi
        expect_registers "$source, $request: loading" $((0x922)) $((0xC)) $((0x6B))
        for _ in $(seq $((50 * PATIENCE))); do
            shot "$WORK/loading.png"
            [ "$(model_pixels "$WORK/loading.png")" -eq 0 ] && break
            sleep 0.1
        done
        [ "$(model_pixels "$WORK/loading.png")" -eq 0 ] || fail "$source, $request: while loading, the window is not all clear colour"
        asked=$(date +%s%N)
        if [ "$request" = close ]; then
            "$CLOSE_REQUEST" "$WINDOW"
        else
            kill -"$request" "$VIEWER_PID"
        fi
        wait_viewer 3
        took=$(( ($(date +%s%N) - asked) / 1000000 ))
        [ "$STATUS" -eq 0 ] || fail "$source, $request: status $STATUS"
        expect_registers "$source, $request: after the quit" 0 0 $((0x23)) 0
        grep -q "No data loaded." "$WORK/out" && fail "$source, $request: the load was reported as failed"
        echo "ok: $source, $request: ended after $took ms with status 0, the timer stopped"
    done
done
