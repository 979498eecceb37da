#!/usr/bin/env bash
# The controls reach the viewer, from the handheld's buttons (INPUT=buttons: the device
# viewer on the stand-in handheld, pads written in its register image) or from a desktop
# keyboard (INPUT=keyboard: xdotool on Xvfb), on a model made for it: a red cube in front of
# the centre and a blue one behind, a textured square on the left, a square facing away on
# the right. PART picks the rows, so that the parts run side by side: moves (the camera
# moves' keys; their directions and rates are the unit tests'), toggles (the scene's state
# and the turntable), overlays (the statistics, the help, screenshots). Each row starts
# from the home view and is checked by pixels.
. "$(dirname "$0")/../handheld/lib.sh"
. "$(dirname "$0")/controls.sh"
: "${PROBE:?}" "${MAKE_CONTROLS_MODEL:?}" "${INPUT:?INPUT must be buttons or keyboard}" "${GL_CONTEXT:?}"
: "${PART:?PART must be moves, toggles or overlays}"
[ "$INPUT" = buttons ] && require_standin

mkdir -p "$WORK/cwd"
"$MAKE_CONTROLS_MODEL" "$WORK/cwd" || fail "could not make the model"
# Screenshots from an earlier run are in the folder already: 1 and 3 are taken.
if [ "$PART" = overlays ]; then
    for n in 1 3; do echo "an earlier screenshot $n" >"$WORK/cwd/wizview-$n.png"; done
fi
create_image
start_xvfb
start_controlled_viewer controls.osg
wait_window
wait_for_model "$WORK/first.png"
xdotool mousemove $((WIN_X + 319)) $((WIN_Y + 239))  # out of the way, still inside

# red_at FILE: the centre of the red cube in the picture.
red_at() {
    convert "$1" -fuzz 30% -fill white -opaque 'rgb(230,0,0)' -fill black +opaque white \
        -bordercolor black -border 1 -trim -format '%X %Y %w %h\n' info: | tr -d + |
        { read -r x y w h; echo "$((x - 1 + w / 2)) $((y - 1 + h / 2))"; }
}
# hold_until NAME TEST: holds the control until TEST (a command on the picture $WORK/now.png)
# succeeds, then releases it and waits for the picture to stop moving (into $WORK/now.png).
hold_until() {
    press "$1"
    for _ in $(seq $((100 * PATIENCE))); do
        shot "$WORK/now.png"
        "$2" && break
        sleep 0.05
    done
    release "$1"
    "$2" || fail "$1: the picture never moved as it should"
    settle "$WORK/now.png"
}
back_home() {
    tap "home view"
    settle "$WORK/now.png"
    local left
    left=$(changed_pixels "$WORK/home.png" "$WORK/now.png")
    [ "$left" -eq 0 ] || fail "after $1 and the home view, $left pixels differ from home"
}

settle "$WORK/home.png"
read -r red_x red_y < <(red_at "$WORK/home.png")
model=$(model_pixels "$WORK/home.png")
red_box=$(convert "$WORK/home.png" -fuzz 30% -fill white -opaque 'rgb(230,0,0)' -fill black +opaque white -trim -format '%wx%h%X%Y' info:)
red_area=$(( $(cut -dx -f1 <<<"$red_box") * $(cut -dx -f2 <<<"$red_box" | cut -d+ -f1) ))

# changed_box A B: the box around the pixels that differ, as WIDTHxHEIGHT+X+Y.
changed_box() {
    compare -fuzz 2% -metric AE -highlight-color white -lowlight-color black "$1" "$2" "$WORK/mask.png" 2>/dev/null || true
    convert "$WORK/mask.png" -bordercolor black -border 1 -trim -format '%w %h %X %Y' info: | tr -d + |
        { read -r w h x y; echo "${w}x${h}+$((x - 1))+$((y - 1))"; }
}

moves() {
    # The camera goes the way of the key, so the red cube in front of the centre goes the
    # other way on the screen.
    moved() { read -r x y < <(red_at "$WORK/now.png"); eval "$CHECK"; }
    for row in "orbit:left|x > red_x + 8" "orbit:right|x < red_x - 8" "orbit:up|y > red_y + 8" \
               "orbit:down|y < red_y - 8" "pan:left|x > red_x + 8" "pan:up|y > red_y + 8"; do
        name=${row%%|*}
        CHECK="(( ${row#*|} ))"
        hold_until "$name" moved
        read -r x y < <(red_at "$WORK/now.png")
        echo "ok: $name: the red cube went from $red_x,$red_y to $x,$y"
        back_home "$name"
    done

    # Zoom while held, and a step a press.
    bigger() { (( $(model_pixels "$WORK/now.png") > model * 5 / 4 )); }
    smaller() { (( $(model_pixels "$WORK/now.png") < model * 4 / 5 )); }
    hold_until "zoom in" bigger; echo "ok: zoom in: $model -> $(model_pixels "$WORK/now.png") model pixels"; back_home "zoom in"
    hold_until "zoom out" smaller; echo "ok: zoom out: $model -> $(model_pixels "$WORK/now.png") model pixels"; back_home "zoom out"
    for row in "step in|bigger" "step out|smaller"; do
        tap "${row%%|*}"
        settle "$WORK/now.png"
        "${row#*|}" || fail "${row%%|*}: $model -> $(model_pixels "$WORK/now.png") model pixels"
        echo "ok: ${row%%|*}: one press, $model -> $(model_pixels "$WORK/now.png") model pixels"
        back_home "${row%%|*}"
    done

    # The home view's other rows bring the home view back too.
    CHECK="(( x > red_x + 8 ))"
    for row in $(rows "home view" | tail -n +2); do
        hold_until orbit:left moved
        tap "home view:$row"
        settle "$WORK/now.png"
        [ "$(changed_pixels "$WORK/home.png" "$WORK/now.png")" -eq 0 ] || fail "home view:$row: not the home picture"
        echo "ok: home view:$row: the home picture again"
    done
}

# toggle NAME PRESSES TEST BACK: PRESSES taps, then TEST on $WORK/now.png; then BACK taps
# bring the home picture back exactly.
toggle() {
    local name=$1 taps=$2 test=$3 back=$4
    for _ in $(seq "$taps"); do tap "$name"; done
    settle "$WORK/now.png"
    "$test" || fail "$name x$taps: the picture is not as it should be ($(model_pixels "$WORK/now.png") model pixels, at home $model)"
    echo "ok: $name x$taps: $(changed_pixels "$WORK/home.png" "$WORK/now.png") pixels changed"
    for _ in $(seq "$back"); do tap "$name"; done
    settle "$WORK/now.png"
    local left
    left=$(changed_pixels "$WORK/home.png" "$WORK/now.png")
    [ "$left" -eq 0 ] || fail "$name: not back to the home picture, $left pixels differ"
}

toggles() {
    # Each changes the picture, and once more brings it back exactly.
    changed() { (( $(changed_pixels "$WORK/home.png" "$WORK/now.png") > 200 )); }
    no_green() { (( $(convert "$WORK/now.png" -fuzz 3% -fill white -opaque 'rgb(0,26,0)' -fill black +opaque white -format '%[fx:int(mean*w*h)]' info:) == 0 )); }
    no_checker() { (( $(convert "$WORK/now.png" -fx 'r > 0.7 && g > 0.5 && g < 0.85 && b < 0.25' -format '%[fx:int(mean*w*h)]' info:) == 0 )); }  # no yellow
    fewer() { (( $(model_pixels "$WORK/now.png") < model * 2 / 3 )); }
    unchanged() { (( $(changed_pixels "$WORK/home.png" "$WORK/now.png") == 0 )); }
    toggle lighting 1 changed 1
    toggle "back faces" 1 no_green 1
    if [ "$GL_CONTEXT" = "OpenGL ES-CM 1.1" ]; then
        toggle polygons 1 unchanged 0  # OpenGL ES 1 has no polygon modes
    else
        toggle polygons 1 fewer 2     # wireframe, then points, then filled again
        toggle polygons 2 fewer 1
    fi
    toggle textures 1 no_checker 1
    for row in $(rows polygons | tail -n +2); do
        if [ "$GL_CONTEXT" = "OpenGL ES-CM 1.1" ]; then toggle "polygons:$row:lower" 1 unchanged 0; else toggle "polygons:$row:lower" 1 fewer 2; fi
    done
    if [ "$INPUT" = keyboard ]; then
        xdotool key Caps_Lock
        toggle lighting:lower 1 changed 1
        xdotool key Caps_Lock
        echo "ok: with Caps Lock on, too"
    fi

    # The turntable turns the model with nothing held, until it is switched off.
    tap turntable
    wait_probe_lines '^probe: frame$' $(( $(frames_drawn) + 2 )) "frames after the turntable"; shot "$WORK/t1.png"
    # It turns 30 degrees a second however fast the frames come: wait for frames drawn
    # until the picture has moved on, never for a number of frames.
    for _ in $(seq $((100 * PATIENCE))); do
        wait_probe_lines '^probe: frame$' $(( $(frames_drawn) + 3 )) "frames of the turntable"; shot "$WORK/t2.png"
        turning=$(changed_pixels "$WORK/t1.png" "$WORK/t2.png")
        (( turning > 100 )) && break
    done
    (( turning > 100 )) || fail "turntable: only $turning pixels changed with nothing held"
    tap turntable
    settle "$WORK/now.png"
    echo "ok: turntable: $turning pixels changed over three frames with nothing held; it stops again"
}

overlays() {
    # The help: a panel of its own size over the picture, which shows through it and is
    # left as it was around it.
    for row in $(rows "this help"); do
        help="this help:$row"
        [ "$row" = 1 ] || help+=:lower
        tap "$help"
        settle "$WORK/now.png"
        box=$(changed_box "$WORK/home.png" "$WORK/now.png")
        [ "$box" = 312x170+4+4 ] || fail "$help: the help changed the picture in $box, not in its panel 312x170+4+4"
        # Under the panel, the red cube's pixels darkened to a third, or lighter where a
        # glyph covers them; none with less red (the picture cleared behind the help).
        other=$(convert "$WORK/now.png" -crop "$red_box" +repage -fx 'r < 0.2' -format '%[fx:int(mean*w*h+0.5)]' info:)
        (( other == 0 )) || fail "$help: of the red cube's $red_area pixels, $other do not show through the help"
        tap "$help"
        settle "$WORK/now.png"
        [ "$(changed_pixels "$WORK/home.png" "$WORK/now.png")" -eq 0 ] || fail "$help: the help did not go"
        echo "ok: $help: the panel 312x170+4+4 over the picture, the red cube through it; gone again"
    done

    # Statistics: the frame rate line, text at least 10 pixels tall, at the top; then the
    # page, its panel and nothing else; then none. The text changes every frame: pictures
    # two drawn frames after the press.
    for row in $(rows statistics); do
        stats="statistics:$row"
        [ "$row" = 1 ] || stats+=:lower
        tap "$stats"; wait_probe_lines '^probe: frame$' $(( $(frames_drawn) + 2 )) "frames after $stats"; shot "$WORK/stats1.png"
        first=$(changed_box "$WORK/home.png" "$WORK/stats1.png")
        read -r w h x y < <(tr 'x+' '  ' <<<"$first")
        (( h >= 7 && h <= 14 && y <= 4 && w >= 40 )) || fail "$stats: the frame rate line is $first, not a line of text 10 pixels tall at the top"
        tap "$stats"; wait_probe_lines '^probe: frame$' $(( $(frames_drawn) + 2 )) "frames after $stats"; shot "$WORK/stats2.png"
        second=$(changed_box "$WORK/home.png" "$WORK/stats2.png")
        [ "$second" = 312x144+4+4 ] || fail "$stats: the page changed the picture in $second, not in its panel 312x144+4+4"
        tap "$stats"; settle "$WORK/now.png"
        left=$(changed_pixels "$WORK/home.png" "$WORK/now.png")
        [ "$left" -eq 0 ] || fail "$stats: the text did not go, $left pixels differ from home"
        echo "ok: $stats: the frame rate in $first, then the page in $second, then none"
    done

    # Two screenshots in the folder of the earlier ones: each under the first name not taken,
    # announced, and nothing taken is changed.
    screenshots=()
    for n in 1 2; do
        tap screenshot
        for _ in $(seq $((100 * PATIENCE))); do [ "$(grep -c '^screenshot ' "$WORK/out")" -ge $n ] && break; sleep 0.1; done
        file=$(sed -n 's/^screenshot //p' "$WORK/out" | sed -n "${n}p")
        [ -n "$file" ] && [ -f "$WORK/cwd/$file" ] || fail "no screenshot $n: $(cat "$WORK/out")"
        [ "$(identify -format '%m %wx%h' "$WORK/cwd/$file")" = "PNG 320x240" ] || fail "$file: $(identify "$WORK/cwd/$file")"
        [ "$(model_pixels "$WORK/cwd/$file")" -gt 2000 ] || fail "$file does not show the model"
        screenshots+=("$file")
        [ $n = 1 ] && cp "$WORK/cwd/$file" "$WORK/first-screenshot.png"
    done
    [ "${screenshots[*]}" = "wizview-2.png wizview-4.png" ] || fail "the screenshots are ${screenshots[*]}, not wizview-2.png and wizview-4.png"
    cmp -s "$WORK/first-screenshot.png" "$WORK/cwd/${screenshots[0]}" || fail "the second screenshot changed ${screenshots[0]}"
    for n in 1 3; do
        [ "$(cat "$WORK/cwd/wizview-$n.png")" = "an earlier screenshot $n" ] || fail "wizview-$n.png, taken before, was changed"
    done
    echo "ok: screenshots: with 1 and 3 taken, '${screenshots[0]}' and '${screenshots[1]}', 320x240 PNGs of the model; the others kept"
}

case $PART in
    moves | toggles | overlays) "$PART" ;;
    *) fail "PART must be moves, toggles or overlays, not $PART" ;;
esac

quit_by_key
wait_viewer
[ "$STATUS" -eq 0 ] || fail "status $STATUS"
