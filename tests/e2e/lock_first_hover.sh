# The lock button's see-through colour (magenta) is cut out from the first
# time the tools appear, at 100 % and 200 %, with a compositor running: no
# screenshot taken while the tools stand for the first time shows a pixel of
# that colour. And the button's X window gets its shape before it is first
# mapped, as the X requests of the program show (read through xtrace): a
# window manager or compositor that takes the shape as a window is mapped
# (GNOME's on Wayland did) would otherwise show a magenta square around the
# button until the window is mapped again.
# Under the window manager E2E_WM (lib.sh): mutter composites by itself and
# is at 200 % by Xft.dpi 192, as GNOME sets it; the others run with xcompmgr
# and are at 200 % by QT_SCALE_FACTOR.
source "$(dirname "$0")/lib.sh"

e2e_require xtrace
variant=${E2E_WM:-openbox}
if [ "$variant" = mutter ]; then
  e2e_require xrdb
  e2e_start_display
else
  e2e_start_display --compositor
fi
e2e_write_crlf "$E2E_TMP/data.txt" \
  "[0]" x=300 y=200 w=200 h=36 color=8454143 alpha=255 fontsize=8 fontname=Tahoma "text=Hello<br>World"
one_note() { [ "$(e2e_window_count FormHusen)" = 1 ]; }

# How many pixels of the screen (or of the given screenshot) are near the
# see-through colour, #FF00FF.
magenta_pixels() {
  convert "$1" -fuzz 20% -fill black +opaque '#FF00FF' -fill white -opaque '#FF00FF' \
    -format '%[fx:int(mean*w*h+0.5)]' info:
}

# Starts the program as e2e_start_program does, through xtrace, which keeps
# its X requests in $E2E_TMP/x.trace. xtrace passes them on from a display of
# its own, whose number must be free.
start_traced() {
  local fake=$((600 + RANDOM % 300)) child
  while [ -e "/tmp/.X11-unix/X$fake" ]; do fake=$((fake + 1)); done
  rm -f "$E2E_TMP/x.trace"
  E2E_WAIT_FOR_TRAY=0 E2E_LAUNCH="xtrace -n -D :$fake -o $E2E_TMP/x.trace --" e2e_start_program "$@"
  # The program's windows carry its own process id, not xtrace's.
  XTRACE_PID=$WRENPAD_PID
  e2e_wait_for "the program under xtrace" eval 'child=$(pgrep -P "$XTRACE_PID" -x wrenpad)'
  WRENPAD_PID=$child
  E2E_PIDS+=("$XTRACE_PID")
  e2e_wait_for "the tray icon" e2e_tray_icon_present
}

# "shape first" when the window (decimal id $1) got a shape of rectangles
# before its first map; otherwise what came first.
shape_before_map() {
  local id; id=$(printf '0x%08x' "$1")
  awk -v id="$id" '
    /MapWindow window=/ && index($0, "window=" id) { print "mapped before any shape"; exit }
    /SHAPE-Request.*Rectangles/ && index($0, "destination window=" id) && /rectangles=\{x=/ { print "shape first"; exit }
  ' "$E2E_TMP/x.trace"
}

export QT_ENABLE_HIGHDPI_SCALING=1
for scale in 1 2; do
  if [ "$variant" = mutter ]; then
    echo "Xft.dpi: $((96 * scale))" | xrdb -nocpp -merge
    start_traced "$E2E_TMP/data.txt"
  else
    QT_SCALE_FACTOR=$scale start_traced "$E2E_TMP/data.txt"
  fi
  e2e_wait_for "the note at ${scale}00 %" one_note
  # The first hover of this program's life: the tool windows are made and
  # shown now. The pointer stays on the note, which keeps them up.
  xdotool mousemove 700 700
  sleep 0.1
  e2e_keepalive_start $((400 * scale)) $((218 * scale))
  e2e_wait_for "the tools at the first hover at ${scale}00 %" e2e_lock_shown
  set -- $(e2e_geometry "$E2E_LOCK_ID")
  [ "$3 $4" = "$((24 * scale)) $((24 * scale))" ] || fail "the lock button is $3x$4 at ${scale}00 %"
  # Shots while the tools stand: the first at once, then for a second.
  # (Uncompressed shots: PNG's compression is most of the time a shot takes.)
  for i in 1 2 3 4 5 6; do
    import -window root "$E2E_TMP/first-$scale-$i.miff"
    n=$(magenta_pixels "$E2E_TMP/first-$scale-$i.miff")
    if [ "$n" != 0 ]; then
      [ -n "${E2E_SHOT:-}" ] && convert "$E2E_TMP/first-$scale-$i.miff" "${E2E_SHOT%.png}-$variant-fault-${scale}x.png"
      fail "at ${scale}00 %, shot $i of the first hover shows $n magenta pixels"
    fi
    sleep 0.2
  done
  [ -n "${E2E_SHOT:-}" ] && convert "$E2E_TMP/first-$scale-1.miff" "${E2E_SHOT%.png}-$variant-${scale}x.png"
  note "$variant, ${scale}00 %: the first hover's tools show no magenta pixel in 6 shots over a second"
  order=$(shape_before_map "$E2E_LOCK_ID")
  [ "$order" = "shape first" ] || fail "at ${scale}00 %, the lock button's window was ${order:-never shaped or mapped}"
  note "$variant, ${scale}00 %: the lock button's window has its shape before its first map"
  e2e_keepalive_stop
  kill "$WRENPAD_PID"
  # xtrace ends with the program, which is its child, not this shell's.
  WRENPAD_PID=$XTRACE_PID
  e2e_wait_exit || fail "the program (under xtrace) ended with status $?"
done
e2e_pass
