#!/usr/bin/env bash
# A quit request while the model is still loading, from loaders that never return: a
# download from a server that accepts and never answers, and a FIFO that nobody writes.
# Meanwhile the window shows the clear colour. SIGINT, SIGTERM, SIGHUP, the window's close,
# the pad's Escape button and the keyboard's Escape each end the run at once, with status 0
# and the timer stopped; so does the Escape button after a flood of input.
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
    for request in INT TERM HUP close button key; do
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
        case $request in
            close) "$CLOSE_REQUEST" "$WINDOW" ;;
            button) hold_buttons $((1 << 9)) ;;
            key) press_escape ;;
            *) kill -"$request" "$VIEWER_PID" ;;
        esac
        wait_viewer 3
        took=$(( ($(date +%s%N) - asked) / 1000000 ))
        [ "$STATUS" -eq 0 ] || fail "$source, $request: status $STATUS"
        expect_registers "$source, $request: after the quit" 0 0 $((0x23)) 0
        grep -q "No data loaded." "$WORK/out" && fail "$source, $request: the load was reported as failed"
        echo "ok: $source, $request: ended after $took ms with status 0, the timer stopped"
    done
done

# A flood of input while the model loads: a touchscreen written as fast as it is read, the
# pad's buttons changing as fast as the image can be written, and thousands of pointer
# moves. The viewer takes them as they come (the touchscreen's writer counts what the FIFO
# took), reports none (there is no model yet), and the Escape button that follows ends the
# run at once.
use_touchkit
new_fifo
create_image
start_handheld_viewer --bind "$FIFO:input/event0" -- "$WORK/never.osg"
wait_window
# The writer counts the packets it has written in a file of its own, every thousand.
perl -e 'my ($fifo, $count) = @ARGV; open my $f, ">", $fifo or die; binmode $f; $| = 1;
    my ($n, $x) = (0, 0);
    while (1) { $x = ($x + 7) % 2000;
        print $f pack("C5", ($n++ % 50) == 49 ? 0x80 : 0x81, $x >> 7, $x & 127, 5, $x & 127);
        if ($n % 1000 == 0) { open my $c, ">", "$count.part"; print $c "$n\n"; close $c; rename "$count.part", $count } }' \
    "$FIFO" "$WORK/touches" &
HELPER_PIDS+=($!)
# The high pad only, bits 16 to 23 (the pad's directions, L, M, Space, P) on and off.
perl -e 'open my $f, "+<", $ARGV[0] or die; my $at = $ARGV[1]; my $on = 0;
    while (1) { sysseek $f, $at, 0; syswrite $f, pack("v", $on ? 0xFF00 : 0xFFFF); $on = !$on; }' \
    "$IMAGE" $((WINDOW_BASE + BUTTON_PAD_HIGH)) &
HELPER_PIDS+=($!)
moves=()
for i in $(seq 5000); do moves+=(mousemove $((WIN_X + 20 + i % 280)) $((WIN_Y + 20 + i % 200))); done
xdotool "${moves[@]}" &
HELPER_PIDS+=($!)
# 30 000 touch packets written: with the FIFO's 64 KiB full, more than 16 000 of them read.
touches() { cat "$WORK/touches" 2>/dev/null || echo 0; }
for _ in $(seq $((600 * PATIENCE))); do
    [ "$(touches)" -ge 30000 ] && break
    kill -0 "$VIEWER_PID" 2>/dev/null || fail "flood: the viewer ended"
    sleep 0.1
done
[ "$(touches)" -ge 30000 ] || fail "flood: the viewer read the touchscreen only up to packet $(touches) while loading"
grep -q '^m[dmu] ' "$WORK/out" && fail "flood: mouse lines while loading: $(grep -m 3 '^m[dmu] ' "$WORK/out")"
asked=$(date +%s%N)
write_le "$BUTTON_PAD_LOW" 2 $(( ~(1 << 9) & 0xFFFF ))
wait_viewer 3
took=$(( ($(date +%s%N) - asked) / 1000000 ))
[ "$STATUS" -eq 0 ] || fail "flood: status $STATUS"
expect_registers "flood: after the Escape button" 0 0 $((0x23)) 0
echo "ok: flood while loading: $(touches) touch packets written and taken unreported, then the Escape button ended the run after $took ms, status 0"
