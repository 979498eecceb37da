#!/usr/bin/env bash
# Resizing the window resizes the picture: at 640x480 and at 200x100 the clear colour fills
# the window, the model sits in its middle with the proportions it had at 320x240, and a
# drag still turns it. Another program resizing it past the largest size the viewer draws
# at (32767x32767, as X allows) has it set back, with one line.
. "$(dirname "$0")/lib.sh"

start_settled_viewer "$WORK/start.png"

# wait_size WIDTH HEIGHT WHAT: waits until the window is WIDTHxHEIGHT; sets X, Y, WIDTH, HEIGHT.
wait_size() {
    for _ in $(seq $((100 * PATIENCE))); do
        eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
        [ "$WIDTH $HEIGHT" = "$1 $2" ] && return 0
        sleep 0.1
    done
    fail "$3: the window is ${WIDTH}x$HEIGHT"
}

read -r w0 h0 _ _ < <(model_box "$WORK/start.png")
for size in "640 480" "200 100"; do
    read -r width height <<< "$size"
    xdotool windowmove "$WINDOW" 0 0 windowsize "$WINDOW" "$width" "$height"  # on the 640x480 screen
    # Slow frames (under emulation) show the old picture, cut or with black around it, for
    # a while: wait for the new size filled, then for stillness.
    wait_filled "$WORK/b.png" "$width" "$height" "$size"
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    WIN_X=$X WIN_Y=$Y
    cp "$WORK/b.png" "$WORK/a.png"
    still=
    for _ in $(seq $((50 * PATIENCE))); do
        sleep 0.2
        window_shot "$WORK/b.png"
        if [ "$(changed_pixels "$WORK/a.png" "$WORK/b.png")" -eq 0 ]; then still=yes; break; fi
        cp "$WORK/b.png" "$WORK/a.png"
    done
    [ -n "$still" ] || fail "$size: the picture never settled"
    read -r w h cx cy < <(model_box "$WORK/b.png")
    # Undistorted: the model's width over its height as at the start, within 6 %.
    ratio=$(( 1000 * w * h0 / (h * w0) ))
    [ "$ratio" -gt 940 ] && [ "$ratio" -lt 1060 ] || fail "$size: the model is ${w}x$h, at the start ${w0}x$h0"
    [ $(( (cx - width / 2) ** 2 + (cy - height / 2) ** 2 )) -lt $(( (width / 8) ** 2 )) ] ||
        fail "$size: the model's centre is at $cx,$cy"
    echo "ok: $size: the picture fills the window; the model ${w}x$h (at 320x240 ${w0}x$h0), centred at $cx,$cy"
done

# A drag in the resized window still turns the model.
cp "$WORK/b.png" "$WORK/before-drag.png"
xdotool mousemove $((WIN_X + 60)) $((WIN_Y + 50)) mousedown 1
wait_line '^md x=60 y=50$' "the press at 60, 50 in the resized window"
for step in 1 2 3 4 5 6; do
    xdotool mousemove $((WIN_X + 60 + step * 10)) $((WIN_Y + 50 + step * 4))
done
wait_line '^mm x=120 y=74 ' "the last move of the drag in the resized window"
xdotool mouseup 1
for _ in $(seq $((50 * PATIENCE))); do
    window_shot "$WORK/after-drag.png"
    [ "$(changed_pixels "$WORK/before-drag.png" "$WORK/after-drag.png")" -gt 200 ] && break
    sleep 0.2
done
changed=$(changed_pixels "$WORK/before-drag.png" "$WORK/after-drag.png")
[ "$changed" -gt 200 ] || fail "a drag at 200x100 changed only $changed pixels"
press_escape
wait_viewer
[ "$STATUS" -eq 0 ] || fail "status $STATUS"
echo "ok: a drag at 200x100 changed $changed pixels"

# A drag in a window one pixel wide, and one pixel high: the camera stays finite (no NaN
# from the scene graph), and back at 320x240 the model shows as before.
for size in "1 240" "320 1"; do
    read -r width height <<< "$size"
    start_viewer
    wait_window
    wait_for_model "$WORK/ship.png"
    xdotool windowsize "$WINDOW" "$width" "$height"
    wait_size "$width" "$height" "${width}x$height"
    xdotool mousemove "$X" "$Y" mousedown 1
    wait_line '^md x=0 y=0$' "the press in the ${width}x$height window"
    xdotool mousemove $((X + width - 1)) $((Y + height - 1))
    wait_line "^mm x=$((width - 1)) y=$((height - 1)) " "the move in the ${width}x$height window"
    xdotool mouseup 1
    wait_line '^mu ' "the release in the ${width}x$height window"
    xdotool windowsize "$WINDOW" 320 240
    wait_window
    wait_for_model "$WORK/restored.png"
    grep -qi nan "$WORK/err" && fail "${width}x$height: the camera went to NaN: $(grep -m 2 -i nan "$WORK/err")"
    press_escape
    wait_viewer
    [ "$STATUS" -eq 0 ] || fail "${width}x$height: status $STATUS"
    echo "ok: a drag at ${width}x$height leaves the camera finite: the model shows again at 320x240"
done

# Past the largest size: the window is set back to the size the line names (the GL's largest
# viewport and the machine's memory bound it), and the run goes on.
# (Not under the emulator: a frame of that size takes it minutes.)
if [ -z "${EMULATED:-}" ]; then
    start_viewer
    wait_window
    wait_for_model "$WORK/before-huge.png"
    xdotool windowsize "$WINDOW" 32767 32767
    wait_lines "$WORK/err" '^A resize to 32767x32767 ' 1 "the resize past the largest size"
    said=$(cat "$WORK/err")
    largest=$(sed -n 's/.*(\([0-9]*x[0-9]*\)).*/\1/p' <<< "$said")
    [ "$said" = "A resize to 32767x32767 is past the largest size wizview draws at ($largest): the window is made $largest" ] ||
        fail "past the largest size: standard error is '$said'"
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    [ "${WIDTH}x$HEIGHT" = "$largest" ] || fail "past the largest size: the window is ${WIDTH}x$HEIGHT, not $largest"
    xdotool windowsize "$WINDOW" 320 240
    wait_window
    wait_for_model "$WORK/after-huge.png"
    press_escape
    wait_viewer
    [ "$STATUS" -eq 0 ] || fail "past the largest size: status $STATUS"
    echo "ok: resized to 32767x32767: set back to $largest, said once; back at 320x240 the model shows"
fi

# A resize while the model loads (from a FIFO, written once the window has its new size):
# the first frames fill the new size, the model in their middle.
mkfifo "$WORK/later.osg"
start_viewer "$WORK/later.osg"
wait_window
xdotool windowmove "$WINDOW" 0 0 windowsize "$WINDOW" 640 480
wait_size 640 480 "while loading"
cat "$(dirname "$0")/../../data/spaceship.osg" > "$WORK/later.osg" &
HELPER_PIDS+=($!)
wait_filled "$WORK/loaded.png" 640 480 "resized while loading"
read -r w h cx cy < <(model_box "$WORK/loaded.png")
[ $(( (cx - 320) ** 2 + (cy - 240) ** 2 )) -lt $(( 80 ** 2 )) ] || fail "resized while loading: the model's centre is at $cx,$cy"
press_escape
wait_viewer
[ "$STATUS" -eq 0 ] || fail "resized while loading: status $STATUS"
echo "ok: resized while loading: the first frames fill 640x480, the model centred at $cx,$cy"

# Under a window manager (one of ours, which does as each request asks): a resize reaches the
# window through it, and the picture fills it. Resizes are the manager's then: had the viewer
# taken them itself, its own resize would come back to it as a request, for ever.
: "${PASS_THROUGH_WM:?PASS_THROUGH_WM must name the pass-through window manager}"
"$PASS_THROUGH_WM" > "$WORK/wm.out" &
HELPER_PIDS+=($!)
for _ in $(seq $((100 * PATIENCE))); do grep -qx ready "$WORK/wm.out" && break; sleep 0.1; done
grep -qx ready "$WORK/wm.out" || fail "the window manager did not start"
start_viewer
wait_window
wait_for_model "$WORK/managed.png"
xdotool windowsize "$WINDOW" 400 300
wait_filled "$WORK/managed.png" 400 300 "managed"
press_escape
wait_viewer
[ "$STATUS" -eq 0 ] || fail "managed: status $STATUS"
echo "ok: under a window manager, resized to 400x300 through it: the picture fills the window"
