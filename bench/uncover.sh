# What uncovering the notes costs the program: N notes (as startup.sh makes
# them) are covered by a window as large as the screen, which then goes; the
# program's CPU time and the wake-ups of its threads over the cover and the
# uncover, and the X server's CPU time, each run and as a median. The aim for
# the program is 0: the X server repaints the notes by itself. The cover
# bypasses the window manager, so nothing but the notes' exposure is measured.
# Prints the figures; missing the aim fails nothing.
#
# Usage: E2E_BINARY_DIR=<build-dir> bash bench/uncover.sh [N] [RUNS]
source "$(dirname "$0")/../tests/e2e/lib.sh"

n=${1:-500}
runs=${2:-3}
floor="$E2E_BINARY_DIR/bench/xfloor"
[ -x "$floor" ] || { echo "uncover: $floor is missing (build with the benchmarks on)" >&2; exit 1; }

# CPU time in ms (user + system) and context switches of a process's threads.
cpu_ms() { awk -v hz="$(getconf CLK_TCK)" '{ sub(/.*\) /, ""); split($0, f, " "); print (f[12] + f[13]) * 1000 / hz }' "/proc/$1/stat"; }
# Per thread: its id and its context switches so far.
switches() {
  local task
  for task in /proc/"$1"/task/*; do
    awk -v id="${task##*/}" '/^voluntary_ctxt_switches:|^nonvoluntary_ctxt_switches:/ { s += $2 }
      END { print id, s + 0 }' "$task/status" 2>/dev/null || true
  done
}
# The wake-ups between two lists of switches: a thread that began in between
# counts all of its own; one that ended is left out, its last count gone with it
# (a pool's idle thread that expires would otherwise count as minus thousands).
woken() {
  awk 'NR == FNR { was[$1] = $2; next } { s += $2 - ($1 in was ? was[$1] : 0) } END { print s + 0 }' \
    <(echo "$1") <(echo "$2")
}

E2E_SCREEN=1920x1080 e2e_start_display
xserver=${E2E_PIDS[0]}
WRENPAD_NOTES_ONLY=1 "$(dirname "$0")/startup.sh" "$n" "$E2E_BINARY_DIR" "$E2E_TMP" || exit 1
e2e_start_program "$E2E_TMP/data.txt"
for i in $(seq 240); do [ "$(e2e_window_count FormHusen)" = "$n" ] && break; sleep 0.5; done
[ "$(e2e_window_count FormHusen)" = "$n" ] || fail "the $n notes did not all show within 2 minutes"
xdotool mousemove 1915 1075
echo "0 0 1920 1080" >"$E2E_TMP/cover.txt"

# Until the program has gone a second without waking (30 s at most).
settle() { e2e_wait_stable 1000 30000 switches "$WRENPAD_PID" >/dev/null || true; }

echo "== covering and uncovering $n notes, $runs runs (load: $(cut -d' ' -f1-3 /proc/loadavg))"
results=()
for ((r = 0; r < runs; r++)); do
  settle
  cpu=$(cpu_ms "$WRENPAD_PID") woke=$(switches "$WRENPAD_PID") xcpu=$(cpu_ms "$xserver")
  "$floor" -o "$E2E_TMP/cover.txt" &
  cover=$!
  sleep 1
  kill "$cover"
  wait "$cover" 2>/dev/null || true
  sleep 2
  result="program_cpu_ms=$(awk -v a="$cpu" -v b="$(cpu_ms "$WRENPAD_PID")" 'BEGIN { print b - a }')"
  result+=" wakeups=$(woken "$woke" "$(switches "$WRENPAD_PID")")"
  result+=" xserver_cpu_ms=$(awk -v a="$xcpu" -v b="$(cpu_ms "$xserver")" 'BEGIN { print b - a }')"
  echo "  run $((r + 1)): $result"
  results+=("$result")
done
median() {
  printf '%s\n' "${results[@]}" | tr ' ' '\n' | awk -F= -v key="$1" '$1 == key { print $2 }' | sort -n |
    awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
echo "median: program CPU $(median program_cpu_ms) ms, wake-ups $(median wakeups)," \
  "X server CPU $(median xserver_cpu_ms) ms; aim for the program: 0"
kill "$WRENPAD_PID"
e2e_wait_exit || true
