#!/usr/bin/env bash
# What the program asks of the X server while it starts with N notes and while
# it ends: its X requests counted by type, the requests it waited for a reply
# to, and the events it got, each also per note. The program runs under
# xtrace (Debian package xtrace) on Xvfb with openbox and trayer, as in
# startup.sh. Counts do not depend on the machine's load, unlike times. All of
# the program's connections count (it opens short ones of its own before Qt's);
# the header line says how many there were.
# xtrace cannot pass file descriptors, so Qt's shared-memory images are off
# here (QT_XCB_NO_MITSHM): paints show as PutImage, and the requests that set
# up and end shared memory are missing.
#
# Usage: bench/xrequests.sh N [build-dir]     (build-dir defaults to ./build)
#   WRENPAD_XTRACE_KEEP=<file>  keeps the whole trace there
set -uo pipefail

n="${1:?usage: $0 N [build-dir]}"
build="$(cd "${2:-build}" && pwd)" || exit 1
program="$build/wrenpad"
[ -x "$program" ] || { echo "xrequests: $program is missing" >&2; exit 1; }
for tool in xtrace Xvfb openbox trayer xprop xwininfo; do
  command -v "$tool" >/dev/null || { echo "xrequests: $tool is missing" >&2; exit 1; }
done

here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d /tmp/wrenpad-xrequests.XXXXXX)"
pids=()
fake=""
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
  # xtrace leaves its socket behind (the number was free before it started).
  [ -z "$fake" ] || rm -f "/tmp/.X11-unix/X$fake"
}
trap cleanup EXIT

# The same notes as startup.sh.
WRENPAD_NOTES_ONLY=1 "$here/startup.sh" "$n" "$build" "$work" || exit 1

fd="$work/display.fd"
exec 3>"$fd"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for i in $(seq 200); do [ -s "$fd" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$fd")"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
export QT_ENABLE_HIGHDPI_SCALING=0
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
for i in $(seq 400); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id #' && break; sleep 0.05; done
trayer --edge top --align right --widthtype request --height 24 --SetDockType true \
  --SetPartialStrut true --expand true --transparent false --tint 0x808080 >"$work/trayer.log" 2>&1 &
pids+=($!)
for i in $(seq 200); do xwininfo -root -tree 2>/dev/null | grep -q '"panel"' && break; sleep 0.05; done

app="$work/app"
mkdir -p "$app"
cp "$program" "$app/"
[ -f "$build/lock.bmp" ] && cp "$build/lock.bmp" "$app/"
cp "$work/data.txt" "$app/"
# A free display number for xtrace's end.
fake=$(( ${DISPLAY#:} + 50 ))
while [ -e "/tmp/.X11-unix/X$fake" ] || [ -e "/tmp/.X$fake-lock" ]; do fake=$((fake + 1)); done
trace="$work/trace.txt"
(cd "$app" && QT_XCB_NO_MITSHM=1 exec xtrace -n -d "$DISPLAY" -D ":$fake" -o "$trace" -- "$app/wrenpad") >"$work/program.log" 2>&1 &
tracer=$!
pids+=("$tracer")

managed() { xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null | tr ',' '\n' | grep -c 0x || true; }
for i in $(seq 1200); do [ "$(managed)" -ge "$n" ] && break; sleep 0.1; done
[ "$(managed)" -ge "$n" ] || { echo "xrequests: the notes did not show" >&2; cat "$work/program.log" >&2; exit 1; }
# Wait until the program has been quiet for a second: its start-up is over.
last=-1
for i in $(seq 600); do
  size=$(stat -c %s "$trace")
  [ "$size" = "$last" ] && break
  last=$size
  sleep 1
done
# The program opens more than one connection (Qt's own, and short ones of its
# own before Qt's: the single-instance check, the desktop-scale lookup): all
# that it opened so far are its own. xtrace numbers connections in the order
# they come, so a second client through xtrace, the next number, marks where
# the exit begins.
own=$(grep -o '^[0-9][0-9]*:' "$trace" | sort -u | tr -d ':' | tr '\n' ' ')
DISPLAY=":$fake" xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1
wrenpad=$(pgrep -P "$tracer" -x wrenpad || true)
[ -n "$wrenpad" ] || { echo "xrequests: the program is not running" >&2; exit 1; }
kill -TERM "$wrenpad"
for i in $(seq 600); do kill -0 "$wrenpad" 2>/dev/null || break; sleep 0.1; done
sleep 0.5
[ -n "${WRENPAD_XTRACE_KEEP:-}" ] && cp "$trace" "$WRENPAD_XTRACE_KEEP"

# Lines start with the connection's number. Requests carry the sequence
# number; a reply names the request it answers. A connection that is not the
# program's is the marker: the exit starts there.
awk -v n="$n" -v own="$own" '
  BEGIN { split(own, list, " "); for (i in list) mine[list[i]] = 1 }
  {
    conn = $0
    sub(/:.*/, "", conn)
    if (!(conn in mine)) { exiting = 1; next }
    phase = exiting ? "exit" : "start"
    if ($0 ~ /^[0-9]+:<:[0-9a-f]+: *[0-9]+: /) {
      line = $0
      sub(/^[0-9]+:<:[0-9a-f]+: *[0-9]+: /, "", line)
      split(line, words, " ")
      name = words[1]
      if (name ~ /^[A-Za-z-]*Request\(/) {
        name = words[2]
        if (name == "UNKNOWN") name = words[1]
        else if (words[1] !~ /^Request\(/) { ext = words[1]; sub(/-Request.*/, "", ext); name = ext ":" name }
      }
      requests[phase, name]++
      total[phase]++
    } else if ($0 ~ /Reply to /) {
      line = $0
      sub(/.*Reply to /, "", line)
      sub(/:.*/, "", line)
      replies[phase, line]++
      rtotal[phase]++
    } else if ($0 ~ /unexpected Reply/) {
      replies[phase, "(extension reply)"]++
      rtotal[phase]++
    } else if ($0 ~ /Event /) {
      line = $0
      sub(/.*Event /, "", line)
      sub(/\(.*/, "", line)
      events[phase, line]++
      etotal[phase]++
    }
  }
  function show(title, arr, tot, phase,   k, parts, lines, i, count) {
    printf "%s: %d in all, %.2f a note\n", title, tot[phase], tot[phase] / n
    count = 0
    for (k in arr) {
      split(k, parts, SUBSEP)
      if (parts[1] != phase) continue
      lines[++count] = sprintf("%8d %8.2f  %s", arr[k], arr[k] / n, parts[2])
    }
    # Largest first.
    for (i = 1; i <= count; i++) for (j = i + 1; j <= count; j++)
      if (lines[j] + 0 > lines[i] + 0) { t = lines[i]; lines[i] = lines[j]; lines[j] = t }
    for (i = 1; i <= count && i <= 25; i++) print lines[i]
  }
  END {
    print "== start-up with " n " notes (counts, and per note), over " length(mine) " connections of the program"
    show("requests", requests, total, "start")
    show("replies waited for (round trips)", replies, rtotal, "start")
    show("events received", events, etotal, "start")
    print ""
    print "== exit (SIGTERM until the program ended)"
    show("requests", requests, total, "exit")
    show("replies waited for (round trips)", replies, rtotal, "exit")
    show("events received", events, etotal, "exit")
  }' "$trace"
