#!/usr/bin/env bash
# A start with a large data file, against the raw-Xlib floor in the same run:
#   bench/bigfile.sh notes [build-dir]   100,000 notes (WRENPAD_BIG_NOTES) of 200x140
#   bench/bigfile.sh huge [build-dir]    one note of 200 MB of text
# Each run gets a fresh Xvfb 1920x1080 with openbox and trayer. bigstart (in the
# build) launches the program, clicks its tray icon WRENPAD_BIG_MENU_AT ms after
# the launch (default 1000) and times the menu's answer, counts the note windows
# mapped, and sends SIGTERM WRENPAD_BIG_TERM_AT ms after the launch (default
# 10,000; "all" waits for every note, up to 20 minutes); then the data file is
# checked: every note of the file is still there (and the huge note's text is
# whole). The floor (xfloor) shows the same windows and gets SIGTERM at the
# same moment. The program's own steps (read, parse, first slice, exit) come
# from WRENPAD_LOAD_TIMES. Figures are printed, never judged; exit status 1
# only when a run fails or a note is lost.
set -uo pipefail

kind="${1:?usage: $0 notes|huge [build-dir]}"
build="$(cd "${2:-build}" && pwd)" || exit 1
bench="$(cd "$(dirname "$0")" && pwd)"
count="${WRENPAD_BIG_NOTES:-100000}"
menu_at="${WRENPAD_BIG_MENU_AT:-1000}"
term_at="${WRENPAD_BIG_TERM_AT:-10000}"
for tool in Xvfb openbox trayer xprop xwininfo xdotool; do
  command -v "$tool" >/dev/null || { echo "bigfile: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done
for f in "$build/wrenpad" "$build/bench/bigstart" "$build/bench/xfloor"; do
  [ -x "$f" ] || { echo "bigfile: $f is missing (build with the benchmarks on)" >&2; exit 1; }
done

# A folder of the run's own and the X server with openbox and trayer (display.sh).
bench_name=bigfile
. "$bench/display.sh"

case $kind in
  notes)
    WRENPAD_NOTES_ONLY=1 bash "$bench/startup.sh" "$count" "$build" "$work" || exit 1
    wanted=$count ;;
  huge)
    # One note whose text is 200 MB: lines of words joined as the file keeps them.
    awk 'BEGIN {
      printf "[0]\r\nx=100\r\ny=100\r\nw=300\r\nh=200\r\ncolor=8454143\r\ntext="
      line = "a line of the note that goes on for sixty characters or so"
      n = 200 * 1024 * 1024 / (length(line) + 4)
      for (i = 1; i < n; i++) printf "%s<br>", line
      printf "%s\r\naa=0\r\n", line
    }' >"$work/data.txt"
    echo "100 100 300 200" >"$work/floor-places.txt"
    text_sum=$(grep -a '^text=' "$work/data.txt" | tr -d '\r' | md5sum)
    wanted=1 ;;
  *) echo "bigfile: notes or huge" >&2; exit 1 ;;
esac
[ "$term_at" = all ] && term=(-w 1200000) || term=(-t "$term_at")

echo "== a start with $([ "$kind" = notes ] && echo "$count notes" || echo "one note of 200 MB"):" \
  "wrenpad against the Xlib floor (load: $(cut -d' ' -f1-3 /proc/loadavg))"
failed=0
start_display || { echo "bigfile: the display did not start" >&2; exit 1; }
floor=$("$build/bench/bigstart" "${term[@]}" "$wanted" 1908 12 "$build/bench/xfloor" \
  "$work/floor-places.txt" 2>"$work/floor.log") || failed=1
stop_display
start_display || { echo "bigfile: the display did not start" >&2; exit 1; }
mkdir -p "$work/app" && cp "$build/wrenpad" "$work/app/" && mv "$work/data.txt" "$work/app/"
program=$(cd "$work/app" && WRENPAD_LOAD_TIMES=1 "$build/bench/bigstart" -m "$menu_at" "${term[@]}" \
  "$wanted" 1908 12 ./wrenpad 2>"$work/program.log") || failed=1
stop_display
echo "xfloor:  $floor"
echo "wrenpad: $program"
sed -n 's/^wrenpad: load: /  /p' "$work/program.log"
placeholders=$(grep -c 'place-holder glyph' "$work/program.log" || true)
[ "$placeholders" = 0 ] || echo "  the text engine complained $placeholders times"
if [ "$kind" = notes ]; then
  kept=$(grep -c '^\[[0-9]*\]' "$work/app/data.txt" || true)
  [ "$kept" = "$count" ] || { echo "bigfile: after the exit data.txt holds $kept of $count notes" >&2; failed=1; }
else
  # The text whole, as it was.
  [ "$(grep -a '^text=' "$work/app/data.txt" | tr -d '\r' | md5sum)" = "$text_sum" ] ||
    { echo "bigfile: after the exit the note's text is not what it was" >&2; failed=1; }
fi
ratio() { awk -v p="$1" -v f="$2" 'BEGIN { if (f > 0) printf "%.2fx", p / f; else print "-" }'; }
get() { sed -n "s/.*$1=\\([-0-9]*\\).*/\\1/p" <<<"$2"; }
echo "first note: $(get first_ms "$program") ms ($(ratio "$(get first_ms "$program")" "$(get first_ms "$floor")") the floor's" \
  "$(get first_ms "$floor") ms); shown by the end: $(get shown "$program") (floor $(get shown "$floor"));" \
  "tray menu answered in $(get menu_ms "$program") ms;" \
  "exit $(get exit_ms "$program") ms (floor $(get exit_ms "$floor") ms);" \
  "resident $(get rss_kb "$program") kB, peak $(get hwm_kb "$program") kB"
exit $failed
