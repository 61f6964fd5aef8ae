#!/usr/bin/env bash
# Runs the benchmarks of a build briefly, prints their figures and the ratios
# that matter: the box filter against a plain copy of the same bytes, and
# 10,000 notes against 1,000 for reading, loading and saving the data file.
# Also the stalls of the interface thread that saving as the user goes causes
# (against the same save on that thread), the idle wake-ups and the time from
# a change to the disk (against the bare write of the same file); then start-up
# and exit with 10, 100 and 500 notes against a bare Xlib program showing the
# same windows (startup.sh, on its own X server with a window manager).
#
# Usage: bench/run-benchmarks.sh <build-dir>
#   WRENPAD_BENCH_LARGE=1  also the large sizes: 2,000 and 10,000 notes, 500 at
#                          scale 2, 100,000 notes and a note of 200 MB (bigfile.sh)
#
# Timings on a shared machine are noisy, so a ratio outside its aim is reported
# but does not fail the run. A benchmark program that crashes, hangs or exits
# with an error does: the exit status is then 1. Ratios use CPU time (less
# disturbed by other work on the machine); wall-clock ratios are printed beside.
set -uo pipefail

build="${1:?usage: $0 <build-dir>}"
bin="$build/bench"
min_time="${WRENPAD_BENCH_MIN_TIME:-0.1}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
failed=0

# run <program> <label> [benchmark flags...]: prints the table, keeps a CSV copy.
run() {
  local program="$1" label="$2"
  shift 2
  if [ ! -x "$bin/$program" ]; then
    echo "run-benchmarks: $bin/$program is missing (configure with -DWRENPAD_BENCHMARKS=ON)" >&2
    failed=1
    return
  fi
  echo "== $program ($label)"
  # Qt's note about its runtime directory is of no interest here.
  timeout 300 "$bin/$program" --benchmark_out="$out/$program-$label.csv" \
    --benchmark_out_format=csv "$@" 2>&1 | grep -v '^QStandardPaths'
  local status="${PIPESTATUS[0]}"
  if [ "$status" -ne 0 ]; then
    echo "run-benchmarks: $program ($label) FAILED with exit status $status" >&2
    failed=1
  fi
}

repeated=(--benchmark_min_time="$min_time" --benchmark_repetitions=3
          --benchmark_report_aggregates_only=true)
run bench_render all "${repeated[@]}"
run bench_storage read-save --benchmark_filter='ParseNotes|SaveNotes' "${repeated[@]}"
# A full load of 10,000 notes makes 10,000 windows and takes seconds: one pass each.
run bench_storage load --benchmark_filter='LoadNotes' --benchmark_min_time=0.01

# own PROGRAM TITLE SECONDS ARGS...: a benchmark that is a program of its own
# and prints its figures.
own() {
  local program=$1 title=$2 seconds=$3
  shift 3
  echo "== $program ($title)"
  if [ -x "$bin/$program" ]; then
    timeout "$seconds" "$bin/$program" "$@" 2>&1 | grep -v '^QStandardPaths'
    if [ "${PIPESTATUS[0]}" -ne 0 ]; then
      echo "run-benchmarks: $program FAILED" >&2
      failed=1
    fi
  else
    echo "run-benchmarks: $bin/$program is missing" >&2
    failed=1
  fi
  echo
}
# Saving as the user goes: the interface thread's longest stall with a slow
# disk, and the idle wake-ups.
own bench_saving "stalls of the interface thread, idle wake-ups" 600 "${WRENPAD_BENCH_IDLE_SECONDS:-10}"
# How soon a change is on the disk: from the change to the flushed rename.
own bench_todisk "time from a change to the disk" 300 "${WRENPAD_BENCH_TODISK_TRIALS:-40}"
# Another program's change shown: one note of 1,000, and a merge of two
# versions of 10,000 notes, with the interface thread's longest stall.
own bench_outside "another program's change, shown" 300
# The same idle cost of the real program on an X server, when one can be had.
echo "== idle-wakeups.sh (the program on Xvfb with openbox and trayer)"
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null && [ -x "$build/wrenpad" ]; then
  E2E_BINARY_DIR="$build" timeout 300 bash "$(dirname "$0")/idle-wakeups.sh" \
    "${WRENPAD_BENCH_IDLE_SECONDS:-10}" || { echo "run-benchmarks: idle-wakeups.sh FAILED" >&2; failed=1; }
else
  echo "(skipped: needs Xvfb, xdotool and $build/wrenpad)"
fi
echo

# The CSV rows, one per benchmark: name (the median when repeated), CPU and
# wall-clock nanoseconds. Errors are listed separately.
cat "$out"/*.csv 2>/dev/null | awk -F, '
  $1 ~ /^"BM_/ {
    name = $1; gsub(/"/, "", name)
    if (name ~ /_(mean|stddev|cv)$/) next
    sub(/_median$/, "", name); sub(/\/real_time$/, "", name)
    unit = $5; scale = (unit == "ns") ? 1 : (unit == "us") ? 1e3 : (unit == "ms") ? 1e6 : 1e9
    if ($9 == "true") { print "ERROR", name, $10; next }
    print name, $4 * scale, $3 * scale
  }' >"$out/figures.txt"

if grep -q '^ERROR' "$out/figures.txt"; then
  echo
  grep '^ERROR' "$out/figures.txt" | sed 's/^ERROR /run-benchmarks: benchmark reported an error: /' >&2
  failed=1
fi

echo
echo "== Ratios (CPU time; wall clock in brackets)"
# ratio <label> <numerator> <denominator> <aim>: one verdict line (none when aim is empty).
ratio() {
  awk -v label="$1" -v top="$2" -v bottom="$3" -v aim="$4" '
    $1 == top { tc = $2; tw = $3 }
    $1 == bottom { bc = $2; bw = $3 }
    END {
      if (tc == "" || bc == "" || bc <= 0 || bw <= 0) {
        printf "%-44s   n/a      (figures missing)\n", label
        exit
      }
      r = tc / bc
      if (aim == "")
        printf "%-44s %6.2fx  (%6.2fx)  for reference\n", label, r, tw / bw
      else
        printf "%-44s %6.2fx  (%6.2fx)  aim <= %sx: %s\n", label, r, tw / bw, aim,
               (r <= aim) ? "OK" : "MISSED"
    }' "$out/figures.txt"
}
for size in w:178/h:33 w:400/h:300 w:1000/h:800; do
  ratio "box filter / memcpy, output $size" "BM_BoxFilter/$size" "BM_Memcpy/$size" 2
done
ratio "read data file: 10,000 / 1,000 notes" BM_ParseNotes/notes:10000 BM_ParseNotes/notes:1000 12
ratio "load with windows: 10,000 / 1,000 notes" BM_LoadNotes/notes:10000 BM_LoadNotes/notes:1000 12
ratio "save data file: 10,000 / 1,000 notes" BM_SaveNotes/notes:10000 BM_SaveNotes/notes:1000 12
# Linear growth beyond 10,000 notes would be 2x here.
ratio "read data file: 20,000 / 10,000 notes" BM_ParseNotes/notes:20000 BM_ParseNotes/notes:10000 ""
ratio "save data file: 20,000 / 10,000 notes" BM_SaveNotes/notes:20000 BM_SaveNotes/notes:10000 ""

# Start-up against the Xlib floor in the same run: the quick sizes always;
# with WRENPAD_BENCH_LARGE=1 also 2,000 and 10,000 notes, 500 at scale 2, a
# file of 100,000 notes and one note of 200 MB (bigfile.sh; many minutes).
startup() {
  echo
  if ! "$(dirname "$0")/startup.sh" "$1" "$build"; then
    echo "run-benchmarks: the start-up benchmark with $1 notes FAILED" >&2
    failed=1
  fi
}
for n in 10 100 500; do startup "$n"; done
if [ "${WRENPAD_BENCH_LARGE:-0}" = 1 ]; then
  startup 2000
  WRENPAD_STARTUP_RUNS=1 WRENPAD_WATCH_SECONDS=900 startup 10000
  WRENPAD_STARTUP_RATIO=2 startup 500
  for kind in notes huge; do
    echo
    "$(dirname "$0")/bigfile.sh" "$kind" "$build" ||
      { echo "run-benchmarks: the large-file benchmark ($kind) FAILED" >&2; failed=1; }
  done
fi

if [ "$failed" -ne 0 ]; then
  echo "run-benchmarks: a benchmark program failed" >&2
  exit 1
fi
exit 0
