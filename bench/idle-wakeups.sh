# Idle cost of the real program on an X server (Xvfb with openbox and trayer,
# as the end-to-end tests run it): the wake-ups of each of its threads (their
# voluntary and involuntary context switches, from /proc/PID/task/*/status)
# over IDLE seconds of idling after start-up, and again after a drag has been
# saved; then once more on the same display with its notification area gone,
# after the program has put up its own window. Prints the figures; the aim is
# 0, and missing it fails nothing.
#
# Usage: E2E_BINARY_DIR=<build-dir> bash bench/idle-wakeups.sh [IDLE_SECONDS]
source "$(dirname "$0")/../tests/e2e/lib.sh"

idle=${1:-10}

# thread id, name and switches so far, one line each
switches() {
  local task
  for task in /proc/"$WRENPAD_PID"/task/*; do
    awk -v id="${task##*/}" '
      /^Name:/ { $1 = ""; name = substr($0, 2) }
      /^voluntary_ctxt_switches:/ { v = $2 }
      /^nonvoluntary_ctxt_switches:/ { n = $2 }
      END { gsub(/ /, "_", name); print id, name, v + n }' "$task/status" 2>/dev/null || true
  done
}
# Waits until the program has gone half a second without waking (20 s at most).
settle() { e2e_wait_stable 500 20000 switches >/dev/null || true; }
# measure WHEN: idles for $idle seconds and prints the wake-ups by thread.
measure() {
  settle
  local before after
  before=$(switches)
  sleep "$idle"
  after=$(switches)
  awk -v when="$1" -v idle="$idle" '
    NR == FNR { was[$1] = $3; next }
    { woke = $3 - ($1 in was ? was[$1] : 0); total += woke; parts = parts sep $2 " " woke; sep = ", " }
    END { printf "idle %d s %s: %d wake-ups of %d threads (%s); aim 0: %s\n", idle, when, total,
          FNR, parts, total == 0 ? "OK" : "MISSED" }' <(echo "$before") <(echo "$after")
}

e2e_start_display
notes=()
for i in $(seq 0 99); do
  notes+=("[$i]" x=$((100 + (i % 10) * 60)) y=$((100 + (i / 10) * 50)) w=178 h=33 color=8454143 \
    alpha=255 fontsize=8 fontname=Tahoma "text=note $i" aa=0)
done
e2e_write_crlf "$E2E_TMP/data.txt" "${notes[@]}"
e2e_start_program "$E2E_TMP/data.txt"
count_notes() { [ "$(e2e_window_count FormHusen)" = 100 ]; }
e2e_wait_for "the hundred stored notes" count_notes
xdotool mousemove 1000 700   # off every note
measure "after start-up (100 notes)"

# A drag of a note, saved a second later; the pointer then leaves.
before=$(md5sum <"$E2E_APP/data.txt")
xdotool mousemove 650 560 mousedown 1
sleep 0.3
xdotool mousemove 700 600
sleep 0.1
xdotool mouseup 1
xdotool mousemove 1000 700
sleep 3
[ "$(md5sum <"$E2E_APP/data.txt")" != "$before" ] || note "(the drag was not saved)"
measure "after a save"
e2e_choose_menu_item 7
e2e_wait_exit || true

# A desktop without a notification area: the program shows its window after
# a few seconds, and then waits for an area to announce itself, polling nothing.
for pid in "${E2E_PIDS[@]}"; do
  [ "$(cat /proc/"$pid"/comm 2>/dev/null)" = trayer ] && kill "$pid"
done
e2e_wait_for "the notification area to go" bash -c '! xwininfo -root -tree | grep -q "\"panel\""'
# The pointer rests before the window comes: a move over the window would
# start Qt's tool-tip timer (0.7 s), one wake-up that belongs to the move.
xdotool mousemove 1000 700
E2E_WAIT_FOR_TRAY=0 e2e_start_program "$E2E_TMP/data.txt"
window_shown() { [ -n "$(e2e_windows Wrenpad)" ]; }
e2e_wait_for "the program's own window" window_shown
measure "without a notification area, its window shown"
kill "$WRENPAD_PID"
e2e_wait_exit || true
