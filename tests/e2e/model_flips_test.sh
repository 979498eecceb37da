#!/usr/bin/env bash
# The next and previous model, from the handheld's buttons or a desktop keyboard (INPUT, as
# for controls_test.sh), through a folder of three models of our own: a red square, a file
# that is no model, a blue square. Started on the red one: next (the file that is no model:
# said, the red one stays), next (blue), previous (no model again, blue stays), previous
# (red, the first picture again); a screenshot after each, the session recorded. Then the
# session replayed: the same screenshots, lines and file. Then from the bundled spaceship,
# started without a model, to the working directory's model and back. Then a quit during
# the second load (a model whose read never ends), by the quit's key and by SIGTERM: at
# once, status 0.
. "$(dirname "$0")/../handheld/lib.sh"
. "$(dirname "$0")/controls.sh"
: "${PROBE:?}" "${INPUT:?INPUT must be buttons or keyboard}"
[ "$INPUT" = buttons ] && require_standin

# square FILE COLOUR: an unlit square facing the home view, in the colour "R G B".
square() {
    cat >"$1" <<EOF
Geode {
  num_drawables 1
  Geometry {
    StateSet {
      GL_LIGHTING OFF
    }
    PrimitiveSets 1
    {
      DrawArrays TRIANGLE_STRIP 0 4
    }
    VertexArray Vec3Array 4
    {
      -1 0 -1
      1 0 -1
      -1 0 1
      1 0 1
    }
    ColorBinding OVERALL
    ColorArray Vec4Array 1
    {
      $2 1
    }
  }
}
EOF
}
models=$WORK/models
mkdir -p "$models"
square "$models/a.osg" "1 0 0"
echo "no model" >"$models/b.osg"
square "$models/c.osg" "0 0 1"

# pixels_of FILE COLOUR: how many pixels of the picture are of that colour.
pixels_of() {
    convert "$1" -fuzz 10% -fill white -opaque "$2" -fill black +opaque white -format '%[fx:int(mean*w*h+0.5)]' info:
}
# expect_square WHAT FILE COLOUR OTHER: the picture shows a square of COLOUR and none of OTHER.
expect_square() {
    local shown other
    shown=$(pixels_of "$2" "$3") other=$(pixels_of "$2" "$4")
    (( shown > 2000 && other == 0 )) || fail "$1: $shown pixels of $3 and $other of $4"
}
red='rgb(255,0,0)' blue='rgb(0,0,255)'

# The session, recorded at a few frames a second to keep its replay short under the emulator.
create_image
start_xvfb
export WIZVIEW_RECORD="$WORK/session.wizinput" OSG_RUN_MAX_FRAME_RATE=25
start_controlled_viewer "$models/a.osg"
unset WIZVIEW_RECORD
wait_window
wait_for_model "$WORK/first.png"
settle "$WORK/first.png"
expect_square "at the start" "$WORK/first.png" "$red" "$blue"

shown=0 unread=0 screenshots=0
# flip CONTROL FILE COLOUR OTHER: the control pressed goes to FILE, a model of COLOUR shown
# or, for no COLOUR, no model: said on standard error, the picture as it was. Then a
# screenshot of it.
flip() {
    local before="$WORK/before.png"
    shot "$before"
    tap "$1"
    if [ -n "${3:-}" ]; then
        shown=$((shown + 1))
        wait_lines "$WORK/out" '^model ' "$shown" "the model after $1"
        local line
        line=$(grep '^model ' "$WORK/out" | tail -n 1)
        [ "$line" = "model $models/$2" ] || fail "$1: '$line', not $2"
        settle "$WORK/now.png"
        expect_square "$1 to $2" "$WORK/now.png" "$3" "$4"
    else
        unread=$((unread + 1))
        wait_lines "$WORK/err" "^No data loaded from $models/$2\$" "$unread" "the line for $2"
        settle "$WORK/now.png"
        [ "$(changed_pixels "$before" "$WORK/now.png")" -eq 0 ] || fail "$1 to $2, no model: the picture changed"
    fi
    screenshots=$((screenshots + 1))
    tap screenshot
    wait_lines "$WORK/out" '^screenshot ' "$screenshots" "screenshot $screenshots"
    echo "ok: $1 to $2: ${3:-no model, the picture as it was}"
}
flip "next model" b.osg
flip "next model" c.osg "$blue" "$red"
flip "previous model" b.osg
flip "previous model" a.osg "$red" "$blue"
[ "$(changed_pixels "$WORK/first.png" "$WORK/now.png")" -eq 0 ] || fail "back on a.osg: not the first picture"
quit_by_key
wait_viewer
[ "$STATUS" -eq 0 ] || fail "status $STATUS"
grep -q "Can't record" "$WORK/err" && fail "the session was not recorded"
lines() { grep -E '^(model|screenshot) ' "$WORK/out"; grep '^No data loaded' "$WORK/err"; }
lines >"$WORK/recorded.lines"
mv "$WORK/cwd" "$WORK/recorded"
echo "ok: back on a.osg, the first picture again; $(wc -l <"$WORK/recorded.lines") lines"

# The replay, recorded again: the same screenshots, pixel for pixel, the same lines, and the
# same file (each model taken in the turn it was taken in). The blue square now takes a while
# to read (a proxy of it behind a FIFO written once the reader waits in a read of it), so
# that a replay that did not wait for it would show it later than the recording did.
mkdir -p "$WORK/fifo"
mkfifo "$WORK/fifo/slow.osg"
printf 'ProxyNode {\n  FileNameList {\n    "%s"\n  }\n}\n' "$WORK/fifo/slow.osg" >"$models/c.osg"
# waiting_in_read FIFO: some thread of a process that holds FIFO open waits in a read of it.
waiting_in_read() {
    local fd task
    for fd in /proc/[0-9]*/fd/*; do
        [ "$(readlink "$fd" 2>/dev/null)" = "$1" ] || continue
        for task in "${fd%/fd/*}"/task/*; do
            grep -q 'pipe_read' "$task/wchan" 2>/dev/null && return 0
        done
    done
    return 1
}
{
    exec 6>"$WORK/fifo/slow.osg"
    for _ in $(seq $((300 * PATIENCE))); do waiting_in_read "$WORK/fifo/slow.osg" && break; sleep 0.1; done
    square /dev/fd/6 "0 0 1"
} &
HELPER_PIDS+=($!)
export WIZVIEW_REPLAY="$WORK/session.wizinput" WIZVIEW_RECORD="$WORK/again.wizinput"
unset OSG_RUN_MAX_FRAME_RATE
create_image
start_controlled_viewer "$models/a.osg"
unset WIZVIEW_REPLAY WIZVIEW_RECORD
wait_viewer
[ "$STATUS" -eq 0 ] || fail "replay: status $STATUS"
lines | diff "$WORK/recorded.lines" - >&2 || fail "replay: other lines than the recording's"
for n in $(seq "$screenshots"); do
    differ=$(compare -metric AE "$WORK/recorded/wizview-$n.png" "$WORK/cwd/wizview-$n.png" null: 2>&1 | cut -d' ' -f1 || true)
    [ "$differ" = 0 ] || fail "replay: $differ pixels of screenshot $n differ from the recording's"
done
cmp "$WORK/session.wizinput" "$WORK/again.wizinput" || fail "replay: its recording is not the session's file"
echo "ok: replayed: the same $screenshots screenshots, lines and file"

# Started without a model, on the bundled spaceship: the working directory's models, and
# the spaceship among them.
rm -rf "$WORK/cwd"
mkdir -p "$WORK/cwd"
square "$WORK/cwd/a.osg" "1 0 0"
create_image
start_controlled_viewer
wait_window
wait_for_model "$WORK/spaceship.png"
settle "$WORK/spaceship.png"
tap "next model"
wait_lines "$WORK/out" '^model a.osg$' 1 "the working directory's a.osg"
tap "next model"
wait_lines "$WORK/out" '^model spaceship.osg$' 1 "the spaceship again"
settle "$WORK/now.png"
[ "$(changed_pixels "$WORK/spaceship.png" "$WORK/now.png")" -eq 0 ] || fail "back on the spaceship: not its first picture"
quit_by_key
wait_viewer
[ "$STATUS" -eq 0 ] || fail "from the spaceship: status $STATUS"
echo "ok: from the bundled spaceship to the working directory's a.osg and back"

# A quit while the next model loads: its read waits for ever on a FIFO nobody writes.
mkfifo "$WORK/fifo/never.osg"
printf 'ProxyNode {\n  FileNameList {\n    "%s"\n  }\n}\n' "$WORK/fifo/never.osg" >"$models/b.osg"
for request in key TERM; do
    rm -rf "$WORK/cwd"
    create_image
    start_controlled_viewer "$models/a.osg"
    wait_window
    wait_for_model "$WORK/first.png"
    tap "next model"
    # Frames of the red square go on while the read waits.
    wait_frames 3 "frames during the read"
    shot "$WORK/now.png"
    expect_square "during the read" "$WORK/now.png" "$red" "$blue"
    asked=$(date +%s%N)
    case $request in
        key) quit_by_key ;;
        *) kill -"$request" "$VIEWER_PID" ;;
    esac
    wait_viewer 3
    took=$(( ($(date +%s%N) - asked) / 1000000 ))
    [ "$STATUS" -eq 0 ] || fail "$request during the read: status $STATUS"
    grep -q '^model \|^No data loaded' "$WORK/out" "$WORK/err" && fail "$request during the read: a model was taken"
    [ "$INPUT" = buttons ] && expect_registers "$request during the read" 0 0 $((0x23)) 0
    echo "ok: $request during the second load: ended after $took ms, status 0"
done
