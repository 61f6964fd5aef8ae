# The display of a benchmark run, sourced by startup.sh and bigfile.sh: a
# fresh Xvfb of $screen_size (device pixels) with openbox and trayer, as a
# desktop at $ratio device pixels to the logical pixel sets it. Makes the
# run's folder $work (its logs go there), puts the server's pid in
# $xserver_pid and every pid it starts in $pids, all ended with the run;
# $bench_name names the benchmark in its messages.
screen_size="${screen_size:-1920x1080}"
ratio="${ratio:-1}"

# The run's folder, removed at the end with every process started here.
work="$(mktemp -d "/tmp/wrenpad-$bench_name.XXXXXX")"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# (Whole outputs are read: with pipefail, grep -q ending a pipe early would
# fail the command that writes into it.)
wm_running() { local p; p=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) && [[ $p == *"window id #"* ]]; }
tray_running() { local t; t=$(xwininfo -root -tree 2>/dev/null) && [[ $t == *'"panel"'* ]]; }

xserver_pid=""
start_display() {
  local fd="$work/display.fd" i
  rm -f "$fd"
  exec 3>"$fd"
  Xvfb -displayfd 3 -screen 0 "${screen_size}x24" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
  xserver_pid=$!
  exec 3>&-
  pids=("$xserver_pid")
  for i in $(seq 200); do [ -s "$fd" ] && break; sleep 0.05; done
  [ -s "$fd" ] || { echo "$bench_name: Xvfb did not start" >&2; stop_display; return 1; }
  export DISPLAY=":$(head -n1 "$fd")"
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS
  if [ "$ratio" = 1 ]; then
    export QT_ENABLE_HIGHDPI_SCALING=0
  else
    # As a desktop at 200 % sets it (GNOME on X11): Qt scales by Xft.dpi / 96.
    export QT_ENABLE_HIGHDPI_SCALING=1
    echo "Xft.dpi: $(awk -v r="$ratio" 'BEGIN { printf "%d", int(96 * r + 0.5) }')" | xrdb -nocpp -merge
  fi
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  pids+=($!)
  for i in $(seq 800); do wm_running && break; sleep 0.05; done
  wm_running || { echo "$bench_name: openbox did not start" >&2; stop_display; return 1; }
  trayer --edge top --align right --widthtype request --height 24 --SetDockType true \
    --SetPartialStrut true --expand true --transparent false --tint 0x808080 >"$work/trayer.log" 2>&1 &
  pids+=($!)
  for i in $(seq 800); do tray_running && break; sleep 0.05; done
  tray_running || { echo "$bench_name: trayer did not start" >&2; stop_display; return 1; }
}

stop_display() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  pids=()
}

