#!/usr/bin/env bash
# Start-up and exit with many notes, against the floor of the same windows
# made with bare Xlib (xfloor), in the same run under the same window manager.
#
# Usage: bench/startup.sh N [build-dir]      (build-dir defaults to ./build)
#   WRENPAD_STARTUP_RUNS  runs of each program, alternating (default 3); medians are reported
#   WRENPAD_STARTUP_RATIO device pixels to the logical pixel (default 1): at 2 the
#                         desktop is a 200 % one (Xft.dpi 192 on a screen twice
#                         as large), and the floor's windows are twice as large;
#                         1.25, 1.5 and 1.75 are fractional desktops (Xft.dpi
#                         120, 144, 168), sizes rounded to whole device pixels
#   WRENPAD_STARTUP_EXIT  how the program is ended: term (SIGTERM, the default)
#                         or tray (its tray menu's Exit; the floor gets SIGTERM)
#
# Each run gets a fresh X server (Xvfb 1920x1080) with openbox and trayer. The
# program starts from a temporary folder with a data file of N notes of
# 200x140 on an overlapping grid; xfloor shows one plain window per note at the
# same places (in device pixels), and qtfloor the same windows with bare Qt
# Widgets (what Qt costs by itself: the program's own cost is the step from
# qtfloor to it). launchwatch (in the build) starts each one and reports:
#   viewable   launch until all N windows are mapped (MapNotify on the root)
#   X CPU      the X server's CPU time from launch until it has settled
#   exit       SIGTERM (or the tray menu's Exit) until the process has ended
#              (the program's files are then checked: N notes in the data
#              file, and the settings file)
#   USS        the program's private memory; SHM: shared memory segments it
#              made (the windows' backing stores); X pixmaps: what xrestop counts
#              for it in the server
# Ratios are printed, never judged: the machine may be busy. Exit status 1 only
# when a run fails (a program that does not start, show or end, or a data file
# without the notes).
set -uo pipefail

n="${1:?usage: $0 N [build-dir]}"
build="$(cd "${2:-build}" && pwd)" || exit 1
runs="${WRENPAD_STARTUP_RUNS:-3}"
ratio="${WRENPAD_STARTUP_RATIO:-1}"
ending="${WRENPAD_STARTUP_EXIT:-term}"
case $ratio in 1|1.25|1.5|1.75|2|3) ;; *) echo "startup: WRENPAD_STARTUP_RATIO must be 1, 1.25, 1.5, 1.75, 2 or 3" >&2; exit 1 ;; esac
case $ending in term|tray) ;; *) echo "startup: WRENPAD_STARTUP_EXIT must be term or tray" >&2; exit 1 ;; esac
# Sizes on the screen, in device pixels.
device() { awk -v v="$1" -v r="$ratio" 'BEGIN { printf "%d", int(v * r + 0.5) }'; }
note_size="$(device 200)x$(device 140)"
screen_size="$(device 1920)x$(device 1080)"
# notes <folder>: places.txt (one "x y w h" a line) and data.txt with N notes.
# Places: a grid with steps smaller than a note, so that notes overlap; a
# further layer starts a little to the lower right of the one before.
notes() {
  local i layer cell
  for ((i = 0; i < n; i++)); do
    layer=$((i / 560)) cell=$((i % 560))
    echo "$((20 + (cell % 28) * 60 + layer * 7)) $((40 + (cell / 28) * 40 + layer * 7)) 200 140"
  done >"$1/places.txt"
  # The data file: one section per note, with two lines of text.
  awk '{
    printf "[%d]\nx=%d\ny=%d\nw=%d\nh=%d\ncolor=8454143\nalpha=255\nfontsize=8\nfontname=Tahoma\n", NR - 1, $1, $2, $3, $4
    printf "text=Note %d<br>on the grid\naa=0\n\n", NR - 1
  }' "$1/places.txt" >"$1/data.txt"
  # The floor's windows, in device pixels.
  awk -v r="$ratio" '{ for (i = 1; i <= 4; i++) printf "%d%s", int($i * r + 0.5), (i < 4 ? " " : "\n") }' \
    "$1/places.txt" >"$1/floor-places.txt"
}
# (xrequests.sh takes the same notes.)
if [ -n "${WRENPAD_NOTES_ONLY:-}" ]; then
  notes "${3:?the folder for the notes}"
  exit 0
fi

program="$build/wrenpad"
floor="$build/bench/xfloor"
qtfloor="$build/bench/qtfloor"
watch="$build/bench/launchwatch"
for f in "$program" "$floor" "$qtfloor" "$watch"; do
  [ -x "$f" ] || { echo "startup: $f is missing (build with the benchmarks on)" >&2; exit 1; }
done
for tool in Xvfb openbox trayer xprop xwininfo xrdb xdotool; do
  command -v "$tool" >/dev/null || { echo "startup: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done

# A folder of the run's own and the X server with openbox and trayer (display.sh).
bench_name=startup
. "$(dirname "$0")/display.sh"
notes "$work"

# Once the server has settled, launchwatch saves what xrestop counts per client.
settled_command="xrestop -b -m 1 >'$work/xrestop.txt' 2>/dev/null; echo \$WATCHED_PID >'$work/watched'"

# Ending the program through its tray menu: the menu is opened and Exit
# chosen with the keys once the server has settled; the exit is timed from
# the key that takes it (Return).
cat >"$work/open-tray-menu.sh" <<'MENU'
# The icon sits at the right end of trayer's bar along the top of the screen.
width=$(xwininfo -root | awk '/^  Width/ { print $NF }')
xdotool mousemove $((width - 12)) 12 click 3
# Until the menu (an untitled window of the program's, wider than the icon) is mapped.
for i in $(seq 100); do
  for w in $(xdotool search --onlyvisible --pid "$WATCHED_PID" --class wrenpad 2>/dev/null); do
    name=$(xprop -id "$w" WM_NAME 2>/dev/null | sed -n 's/.*= //p')
    wide=$(xwininfo -id "$w" 2>/dev/null | awk '/^  Width/ { print ($NF > 60) }')
    if [ -z "$name" ] && [ "$wide" = 1 ]; then
      # Exit is the last item: Up from none chosen comes to it.
      xdotool key Up
      sleep 0.3
      exit 0
    fi
  done
  sleep 0.1
done
echo "startup: the tray menu did not open" >&2
exit 1
MENU
program_settled=$settled_command
program_exit=()
if [ "$ending" = tray ]; then
  program_settled="$settled_command; bash '$work/open-tray-menu.sh'"
  program_exit=(-e "xdotool key Return")
fi

# The pixmap bytes xrestop counted for the watched client: found by its pid, or
# by name for xfloor, which sets no pid.
pixmap_kb() {
  local pid
  pid=$(cat "$work/watched" 2>/dev/null || echo none)
  awk -v pid="$pid" '
    /^[0-9]+ - / { mine = ($0 ~ ("PID: *" pid " ")) || ($0 ~ /^[0-9]+ - xfloor /) }
    mine && /pixmap bytes/ { sum += $NF }
    END { print int(sum / 1024) }' "$work/xrestop.txt" 2>/dev/null || echo 0
}

# run_one floor|qt|program: one measured start and exit; appends "label key=value..." to results.
run_one() {
  local label="$1" line status=0
  start_display || return 1
  rm -f "$work/xrestop.txt" "$work/watched"
  if [ "$label" = program ]; then
    local app="$work/app"
    rm -rf "$app" && mkdir -p "$app"
    cp "$program" "$app/"
    [ -f "$build/lock.bmp" ] && cp "$build/lock.bmp" "$app/"
    cp "$work/data.txt" "$app/data.txt"
    line=$(cd "$app" && "$watch" -x "$program_settled" "${program_exit[@]}" "$n" "$note_size" \
      "$xserver_pid" "$app/wrenpad" 2>>"$work/program.log") || status=1
    if [ $status -eq 0 ]; then
      local saved
      saved=$(grep -c '^\[[0-9]*\]' "$app/data.txt" || true)
      if [ "$saved" != "$n" ] || [ ! -s "$app/wrenpad.ini" ]; then
        echo "startup: after exit the data file holds $saved of $n notes" \
          "$( [ -s "$app/wrenpad.ini" ] || echo 'and the settings file is missing')" >&2
        status=1
      fi
    fi
  elif [ "$label" = qt ]; then
    # In logical pixels: Qt scales them as the program does.
    line=$("$watch" -x "$settled_command" "$n" "$note_size" "$xserver_pid" \
      "$qtfloor" "$work/places.txt" 2>>"$work/qt.log") || status=1
  else
    line=$("$watch" -x "$settled_command" "$n" "$note_size" "$xserver_pid" \
      "$floor" "$work/floor-places.txt" 2>>"$work/floor.log") || status=1
  fi
  stop_display
  if [ $status -ne 0 ]; then
    echo "startup: the $label run failed" >&2
    cat "$work/$label.log" >&2
    rm -f "$work/$label.log"
    return 1
  fi
  echo "$label $line pixmap_kb=$(pixmap_kb)" >>"$work/results.txt"
}

# A run that fails is tried once more: on a busy machine the X server, the
# window manager or the tray host may come up too late for it.
run_twice() { run_one "$1" || { echo "startup: trying the $1 run again" >&2; run_one "$1"; }; }

echo "== start-up with $n notes at ratio $ratio, ended by $ending: wrenpad against the Xlib floor and bare Qt," \
  "$runs runs each (load: $(cut -d' ' -f1-3 /proc/loadavg))"
for ((r = 0; r < runs; r++)); do
  run_twice floor || exit 1
  run_twice qt || exit 1
  run_twice program || exit 1
done

# median <label> <key>
median() {
  awk -v label="$1" -v key="$2" '
    $1 == label { for (i = 2; i <= NF; i++) { split($i, kv, "="); if (kv[1] == key) v[n++] = kv[2] } }
    END {
      if (n == 0) { print "n/a"; exit }
      for (i = 0; i < n; i++) for (j = i + 1; j < n; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
      print (n % 2) ? v[int(n / 2)] : (v[n / 2 - 1] + v[n / 2]) / 2
    }' "$work/results.txt"
}

echo "per run:"
sed 's/^/  /' "$work/results.txt"
printf '%-28s %12s %12s %8s %12s %8s\n' "median of $runs" wrenpad xfloor ratio qtfloor "to Qt"
row() {
  local title="$1" key="$2" p f q
  p=$(median program "$key")
  f=$(median floor "$key")
  q=$(median qt "$key")
  awk -v t="$title" -v p="$p" -v f="$f" -v q="$q" '
    function r(a, b) { return (b + 0 > 0) ? sprintf("%7.2fx", a / b) : sprintf("%8s", "-") }
    BEGIN { printf "%-28s %12s %12s %s %12s %s\n", t, p, f, r(p, f), q, r(p, q) }'
}
row "viewable (ms)" viewable_ms
row "X CPU until viewable (ms)" xcpu_view_ms
row "X CPU until settled (ms)" xcpu_ms
row "exit (ms)" exit_ms
row "USS (kB)" uss_kb
row "SHM segments (kB)" shm_kb
row "X pixmaps (kB)" pixmap_kb
row "X server RSS growth (kB)" xrss_delta_kb
exit 0
