#!/usr/bin/env bash
# scripts/bench --quick runs to its end and writes well-formed figures: every summary line
# "SCENE FIGURE VALUE UNIT" with a number (nan for a timed figure that runs this short
# cannot resolve), the headline figures there, numbers above 0, and a
# split of every run's instructions. Values are the bench's to report, not this test's.
set -euo pipefail
: "${SOURCE_DIR:?}" "${BENCH_BUILD:?}"
# Started from a folder of its own: the bench leaves nothing where it is started (the replayed
# session takes a screenshot, which goes to the bench's own folder).
started=$(mktemp -d "${TMPDIR:-/tmp}/wizview-bench-quick.XXXXXX")
trap 'rm -rf "$started"' EXIT
cd "$started"
"$SOURCE_DIR/scripts/bench" --quick >"$BENCH_BUILD/bench_quick.log" 2>&1 || {
    tail -n 20 "$BENCH_BUILD/bench_quick.log" >&2
    echo "FAIL: scripts/bench --quick failed" >&2
    exit 1
}
summary="$BENCH_BUILD/bench-quick/summary.txt"
instructions="$BENCH_BUILD/bench-quick/instructions.txt"
fail() { echo "FAIL: $*" >&2; exit 1; }
left=$(ls -A "$started")
[ -z "$left" ] || fail "the bench left files where it was started: $left"
ls "$BENCH_BUILD"/bench-quick/replay/wizview-*.png >/dev/null 2>&1 || fail "no screenshot of the replayed session in bench-quick/replay/"
[ -s "$summary" ] || fail "no summary"
number='^-?[0-9]+(\.[0-9]+)?(e[+-]?[0-9]+)?$'
awk -v number="$number" 'NF != 4 || ($3 !~ number && $3 != "nan") { print "malformed: " $0; bad = 1 } END { exit bad }' "$summary" >&2 \
    || fail "malformed summary lines"
for figure in cpu_instructions_ratio cpu_instructions_ratio_default startup_instructions_ratio idle_cpu_ratio \
    idle_cpu_ratio_capped idle_instructions_wizview_on_demand idle_instructions_osgviewer_single_on_demand \
    idle_instructions_wizview_capped rss_ratio cpu_instructions_wizview gl_instructions_wizview \
    cpu_instructions_osgviewer_single; do
    value=$(awk -v f="$figure" '$1 == "spaceship" && $2 == f { print $3 }' "$summary")
    [ -n "$value" ] || fail "no spaceship $figure"
    awk -v v="$value" 'BEGIN { exit !(v > 0) }' || fail "spaceship $figure is $value"
done
# The replayed session: its instructions a frame, on the CPU side and in the GL driver.
for figure in cpu_instructions_wizview gl_instructions_wizview; do
    value=$(awk -v f="$figure" '$1 == "session" && $2 == f { print $3 }' "$summary")
    awk -v v="$value" 'BEGIN { exit !(v > 0) }' || fail "session $figure is '$value'"
done
# Three programs, each a short, a long and a one-frame run, each split in three sums.
runs=$(awk 'NR > 1 && NF == 8 && $6 > 0 && $7 > 0 && $8 > 0' "$instructions" | wc -l)
[ "$runs" -eq 9 ] || fail "$runs well-formed runs of 9 in $instructions"
# Each overlay open under callgrind: a span with frames, split in three sums; and natively, a
# span of frames with CPU time. Both measures of the frame are in the headline.
overlays=$(awk 'NR > 1 && NF == 6 && $3 > 0 && $4 > 0 && $5 > 0' "$BENCH_BUILD/bench-quick/overlays.txt" | wc -l)
[ "$overlays" -eq 4 ] || fail "$overlays well-formed spans with an overlay of 4 in overlays.txt"
timed=$(awk 'NR > 1 && NF == 5 && $3 > 0 && $4 + $5 > 0' "$BENCH_BUILD/bench-quick/overlays_cpu.txt" | wc -l)
[ "$timed" -eq 4 ] || fail "$timed well-formed timed spans with an overlay of 4 in overlays_cpu.txt"
for figure in overlay_help_instructions_ratio overlay_statistics_page_instructions_ratio overlay_help_cpu_time_ratio \
    idle_cpu_wizview_capped idle_cpu_osgviewer_capped; do
    value=$(awk -v f="$figure" '$1 == "spaceship" && $2 == f { print $3 }' "$summary")
    awk -v v="$value" 'BEGIN { exit !(v > 0) }' || fail "spaceship $figure is '$value'"
done
grep -q 'CPU-side instructions' "$BENCH_BUILD/bench-quick/headline.txt" && grep -q 'CPU ms' "$BENCH_BUILD/bench-quick/headline.txt" ||
    fail "the headline does not name both measures"
# Two programs at rest: a span with checks and no frame, split in three sums.
rests=$(awk 'NR > 1 && NF == 6 && $3 > 0 && $4 > 0' "$BENCH_BUILD/bench-quick/rest.txt" | wc -l)
[ "$rests" -eq 2 ] || fail "$rests well-formed spans at rest of 2 in rest.txt"
# Both viewers' turns at rest in each mode, on one processor: wall time, run time and context
# switches counted, the pair's ratios in the summary.
turns=$(awk 'NR > 1 && NF == 10 && $4 > 0 && $5 > 0 && $8 > 0 && $10 > 0 { print $2, $3 }' "$BENCH_BUILD/bench-quick/rest_cpu.txt" | sort | uniq -c | awk '$1 == 2' | wc -l)
[ "$turns" -eq 4 ] || fail "$turns of 4 mode and viewer pairs with two well-formed turns at rest in rest_cpu.txt"
for figure in idle_cpu_time_ratio_capped idle_cpu_time_ratio idle_voluntary_switches_wizview_capped \
    idle_voluntary_switches_osgviewer_capped; do
    value=$(awk -v f="$figure" '$1 == "spaceship" && $2 == f { print $3 }' "$summary")
    awk -v v="$value" 'BEGIN { exit !(v > 0) }' || fail "spaceship $figure is '$value'"
done
echo "ok: $(wc -l <"$summary") figures"
