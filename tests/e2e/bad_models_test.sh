#!/usr/bin/env bash
# Whatever file a user points the viewer at, it either renders it or says "No data
# loaded." and ends with status 0; it never crashes.
. "$(dirname "$0")/lib.sh"
: "${SOURCE_DIR:?}" "${PROBE:?PROBE must name the preloadable probe}"

models="$WORK/models"
mkdir -p "$models/a directory.osg"
: > "$models/empty.osg"
head -c 4096 /dev/urandom > "$models/random.osg"
head -c 20000 "$SOURCE_DIR/data/spaceship.osg" > "$models/truncated.osg"
head -c 300 "$SOURCE_DIR/data/spaceship.osg" > "$models/cut in the header.osg"
cp "$SOURCE_DIR/data/spaceship.osg" "$models/unreadable.osg"
chmod 000 "$models/unreadable.osg"
cp "$SOURCE_DIR/data/spaceship.osg" "$models/name with spaces – ünïcödé 模型.osg"
long="$models"
while [ ${#long} -lt 3900 ]; do long="$long/a-long-folder-name-for-a-very-long-path"; done
mkdir -p "$long"
cp "$SOURCE_DIR/data/spaceship.osg" "$long/model.osg"
toolong="$long/$(printf 'x%.0s' $(seq 300)).osg"

# As root a file without read permission is still readable: run the viewer as nobody then.
as_user=()
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
    chmod -R a+rX "$WORK"
    chmod 000 "$models/unreadable.osg"
fi

start_xvfb

# case NAME PATH EXPECTED [RUNNER...]: EXPECTED is "none" (No data loaded.) or "renders".
run_model() {
    local name=$1 path=$2 expected=$3
    shift 3
    mkdir -p "$WORK/cwd"
    # Emptied here, not only by the run's own redirection, which may come after the first
    # look at the frames below: the last run's frames are not this one's.
    : > "$WORK/err"
    export PROBE_EVENTS=1
    probe_on
    (cd "$WORK/cwd" && exec "$@" "$WIZVIEW" "$path" >"$WORK/out" 2>"$WORK/err") &
    VIEWER_PID=$!
    probe_off
    unset PROBE_EVENTS
    # The window opens, and shows the clear colour (the probe's first frame), before the
    # model is read, so a window alone proves nothing: the run renders when it draws a
    # frame after that one.
    local rendered=no
    for _ in $(seq $((300 * PATIENCE))); do
        if [ "$(frames_drawn)" -ge 2 ]; then
            rendered=yes
            wait_window
            press_escape
            break
        fi
        kill -0 "$VIEWER_PID" 2>/dev/null || break
        sleep 0.1
    done
    wait_viewer
    [ "$STATUS" -eq 0 ] || fail "$name: status $STATUS"
    case $expected in
        none)
            [ "$rendered" = no ] || fail "$name: a window opened"
            [ "$(cat "$WORK/out")" = "No data loaded." ] || fail "$name: stdout is '$(head -c 200 "$WORK/out")'" ;;
        renders)
            [ "$rendered" = yes ] || fail "$name: no window; stdout '$(head -c 200 "$WORK/out")'" ;;
        either)
            [ "$rendered" = yes ] || [ "$(cat "$WORK/out")" = "No data loaded." ] \
                || fail "$name: neither rendered nor said No data loaded." ;;
    esac
    echo "ok: $name: $( [ "$rendered" = yes ] && echo rendered || echo 'No data loaded.'), status 0"
}

run_model "missing" "$models/missing.osg" none
run_model "empty" "$models/empty.osg" none
run_model "a directory" "$models/a directory.osg" none
run_model "random bytes" "$models/random.osg" none
run_model "truncated" "$models/truncated.osg" either
run_model "cut in the header" "$models/cut in the header.osg" either
run_model "no read permission" "$models/unreadable.osg" none "${as_user[@]}"
run_model "spaces and non-ASCII" "$models/name with spaces – ünïcödé 模型.osg" renders
if [ -n "${EMULATED:-}" ]; then
    # qemu-arm looks every path up under its sysroot first; with paths this long that lookup
    # runs away (minutes of CPU and gigabytes of memory), which the handheld never does.
    echo "skipped under the emulator: a very long path, a path beyond PATH_MAX"
else
    run_model "a very long path (${#long} characters)" "$long/model.osg" renders
    run_model "a path beyond PATH_MAX" "$toolong" none
fi
chmod -R u+rwX "$WORK"

# A model with coordinates near the float's limit, whose bounding sphere the scene graph
# computes as infinite: it runs its frames and prints nothing, frame after frame.
cat > "$models/huge.osg" <<'MODEL'
Geode {
  Geometry {
    PrimitiveSets 1
    {
      DrawArrays TRIANGLES 0 3
    }
    VertexArray Vec3Array 3
    {
      -3e38 -3e38 0
      3e38 -3e38 0
      0 3e38 3e38
    }
  }
}
MODEL
OSG_RUN_FRAME_COUNT=30 start_viewer "$models/huge.osg"
wait_viewer
[ "$STATUS" -eq 0 ] || fail "huge coordinates: status $STATUS"
[ -s "$WORK/err" ] && fail "huge coordinates: stderr: $(head -n 3 "$WORK/err")"
echo "ok: huge coordinates: 30 frames, nothing printed"
