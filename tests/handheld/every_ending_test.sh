#!/usr/bin/env bash
# Endings without the frame loop's quit: a reader that throws, and every signal whose default
# action ends the process. Each leaves the timer's stop values in the registers; a signal
# ends the process as it would by default (status 128 + its number, a core where the system
# writes one); a signal ignored at start stays ignored.
. "$(dirname "$0")/lib.sh"
require_standin

start_xvfb
mkfifo "$WORK/never.osg"

# 1. A reader that throws: an array of 2^31 - 1 four-double vertices, 64 GiB, is
#    std::bad_alloc inside the reader.
if [ -n "${WIZVIEW_SANITIZED:-}" ]; then
    echo "skipped under the sanitizers: AddressSanitizer reports a 64 GiB allocation instead of throwing"
else
    cat > "$WORK/huge-array.osgt" <<'MODEL'
#Ascii Scene
#Version 161
#Generator OpenSceneGraph 3.6.5

osg::Geode {
  UniqueID 1
  Drawables 1 {
    osg::Geometry {
      UniqueID 2
      VertexArray TRUE {
        osg::Vec4dArray {
          UniqueID 3
          Binding BIND_PER_VERTEX
          vector 2147483647 {
            0 0 0 0
          }
        }
      }
    }
  }
}
MODEL
    create_image
    start_handheld_viewer -- "$WORK/huge-array.osgt"
    wait_viewer
    [ "$STATUS" -eq 0 ] || fail "a reader's std::bad_alloc: status $STATUS"
    grep -qx "No data loaded." "$WORK/out" || fail "a reader's std::bad_alloc: no 'No data loaded.'"
    expect_registers "after a reader's std::bad_alloc" 0 0 $((0x23)) 0
    echo "ok: a reader's std::bad_alloc: No data loaded., status 0, the timer stopped"
fi

# 2. Every signal that ends the process by default, but the quit signals and SIGPIPE, sent
#    while the model loads (from a FIFO nobody writes): the timer is running then too.
signals="QUIT ILL TRAP ABRT BUS FPE USR1 SEGV USR2 ALRM STKFLT XCPU XFSZ VTALRM PROF IO PWR SYS"
if [ -n "${EMULATED:-}" ]; then
    # qemu-arm keeps host real-time signals for itself and maps the program's onto others,
    # so a host SIGRTMIN is not the program's SIGRTMIN. And a fault signal sent from outside
    # to the threaded program sometimes kills qemu-arm itself (status 139, before the
    # program's handler runs: the timer is left running), about one SIGFPE in five here;
    # natively each is the program's. SIGSEGV is still sent during the frame loop below.
    signals=${signals/ ILL TRAP / }
    signals=${signals/ BUS FPE / }
    signals=${signals/ SEGV / }
    echo "skipped under the emulator: the real-time signals, and SIGILL, SIGTRAP, SIGBUS, SIGFPE and SIGSEGV during the load"
else
    signals+=" RTMIN RTMIN+5 RTMAX"
fi
for signal in $signals; do
    create_image
    start_handheld_viewer -- "$WORK/never.osg"
    wait_window
    expect_registers "SIG$signal: loading" $((0x922)) $((0xC)) $((0x6B))
    number=$(kill -l "$signal")
    kill -"$signal" "$VIEWER_PID"
    wait_viewer 5
    [ "$STATUS" -eq $((128 + number)) ] || fail "SIG$signal: status $STATUS, expected $((128 + number))"
    expect_registers "after SIG$signal" 0 0 $((0x23)) 0
done
echo "ok: $signals: each ended the run with 128 + its number, the timer stopped"

# 3. During the frame loop too, and with a core where the system writes one: SIGSEGV and
#    SIGQUIT dump one, SIGUSR1 ends without. perl waits for the viewer, to read the core flag.
#    The model was read long before: no line says the run ended while reading it.
#    (AddressSanitizer turns core dumps off unless told otherwise.)
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:disable_coredump=0"
for signal in SEGV QUIT USR1; do
    create_image
    mkdir -p "$WORK/cwd"
    rm -f "$WORK/ended"
    (cd "$WORK/cwd" && ulimit -c unlimited && exec perl -e '
        my $ended = shift;
        my $pid = fork // die;
        if (!$pid) { exec @ARGV; exit 127 }
        waitpid $pid, 0;
        open my $f, ">", "$ended.part" or die;
        printf $f "%d %s\n", $? & 127, ($? & 128) ? "core" : "no-core";
        close $f;
        rename "$ended.part", $ended;' \
        "$WORK/ended" "$STANDIN" "$IMAGE" -- "$WIZVIEW" >"$WORK/out" 2>"$WORK/err") &
    VIEWER_PID=$!  # perl, which ends with the viewer
    wait_window
    wait_for_model "$WORK/ship.png"
    pid=$(xdotool getwindowpid "$WINDOW" 2>/dev/null) || true
    [ -n "$pid" ] || fail "SIG$signal: the viewer's process was not found"
    kill -"$signal" "$pid"
    for _ in $(seq $((300 * PATIENCE))); do
        [ -f "$WORK/ended" ] && break
        sleep 0.1
    done
    [ -f "$WORK/ended" ] || fail "SIG$signal: the viewer did not end"
    wait "$VIEWER_PID" || true
    VIEWER_PID=
    read -r by core < "$WORK/ended"
    expected_core=core
    [ "$signal" = USR1 ] && expected_core=no-core
    [ "$by" -eq "$(kill -l "$signal")" ] && [ "$core" = "$expected_core" ] \
        || fail "SIG$signal while running: ended by signal $by, $core"
    ! grep -q 'while reading' "$WORK/err" || fail "SIG$signal while running: '$(grep 'while reading' "$WORK/err")', after the model was shown"
    expect_registers "after SIG$signal while running" 0 0 $((0x23)) 0
    echo "ok: SIG$signal while running: ended by it, $core, the timer stopped"
    rm -f "$WORK"/cwd/core*
done

# 4. A signal ignored at start stays ignored: SIGUSR1 and SIGALRM do nothing, and the Escape
#    button then ends the run as usual.
create_image
mkdir -p "$WORK/cwd"
(cd "$WORK/cwd" && trap '' USR1 ALRM && exec "$STANDIN" "$IMAGE" -- "$WIZVIEW" >"$WORK/out" 2>"$WORK/err") &
VIEWER_PID=$!
wait_window
wait_for_model "$WORK/ship.png"
kill -USR1 "$VIEWER_PID"
kill -ALRM "$VIEWER_PID"
escape_button_quits "with SIGUSR1 and SIGALRM ignored at start"
echo "ok: SIGUSR1 and SIGALRM ignored at start stay ignored"
