# Shared by the end-to-end tests: an X server with a window manager and a tray
# host of its own, the program started from its own temporary folder, and
# helpers that read windows, the stacking order and pixels.
# Usage: source lib.sh; e2e_start_display; e2e_start_program; ...; e2e_pass
set -euo pipefail

E2E_BINARY_DIR=${E2E_BINARY_DIR:?the build folder holding wrenpad}
E2E_TMP=$(mktemp -d /tmp/wrenpad-e2e.XXXXXX)
E2E_PIDS=()
WRENPAD_PID=""

e2e_cleanup() {
  local status=$?
  [ -n "$WRENPAD_PID" ] && kill -9 "$WRENPAD_PID" 2>/dev/null || true
  for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  if [ $status -ne 0 ] && [ -f "$E2E_TMP/wrenpad.log" ]; then
    echo "--- program output ---"; cat "$E2E_TMP/wrenpad.log"
  fi
  rm -rf "$E2E_TMP"
  exit $status
}
trap e2e_cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
note() { echo "  $*"; }

# Starts Xvfb on a free display, then (unless told otherwise) openbox and trayer.
# Options: --no-wm (exact positions at the screen's edges), --no-tray, --compositor
e2e_start_display() {
  local wm=1 tray=1 comp=0
  for a in "$@"; do
    case $a in --no-wm) wm=0 ;; --no-tray) tray=0 ;; --compositor) comp=1 ;; esac
  done
  exec 3> "$E2E_TMP/display.fd"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset >"$E2E_TMP/xvfb.log" 2>&1 &
  E2E_PIDS+=($!)
  exec 3>&-
  local i
  for i in $(seq 100); do [ -s "$E2E_TMP/display.fd" ] && break; sleep 0.05; done
  export DISPLAY=":$(head -n1 "$E2E_TMP/display.fd")"
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM
  export QT_ENABLE_HIGHDPI_SCALING=0
  if [ $wm = 1 ]; then
    openbox --sm-disable >"$E2E_TMP/openbox.log" 2>&1 &
    E2E_PIDS+=($!)
    for i in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.05; done
  fi
  if [ $tray = 1 ]; then
    trayer --edge top --align right --widthtype request --height 24 --SetDockType true \
      --SetPartialStrut true --expand true --transparent false --tint 0x808080 >"$E2E_TMP/trayer.log" 2>&1 &
    E2E_PIDS+=($!)
    for i in $(seq 100); do xwininfo -root -tree 2>/dev/null | grep -q '"panel"' && break; sleep 0.05; done
  fi
  if [ $comp = 1 ]; then
    xcompmgr >"$E2E_TMP/xcompmgr.log" 2>&1 &
    E2E_PIDS+=($!)
  fi
}

# Copies the program into its own folder (its files live beside it) and starts it there.
e2e_start_program() {
  E2E_APP="$E2E_TMP/app"
  mkdir -p "$E2E_APP"
  cp "$E2E_BINARY_DIR/wrenpad" "$E2E_APP/"
  [ -f "$E2E_BINARY_DIR/lock.bmp" ] && cp "$E2E_BINARY_DIR/lock.bmp" "$E2E_APP/"
  for f in "$@"; do cp "$f" "$E2E_APP/"; done
  (cd "${E2E_CWD:-$E2E_APP}" && exec "$E2E_APP/wrenpad") >"$E2E_TMP/wrenpad.log" 2>&1 &
  WRENPAD_PID=$!
  e2e_wait_for "the tray icon" e2e_tray_icon_present
}

e2e_wait_for() {
  local what=$1; shift
  local i
  for i in $(seq 200); do "$@" && return 0; sleep 0.05; done
  fail "timed out waiting for $what"
}

e2e_tray_icon_present() { [ -n "$(e2e_tray_icon_window)" ]; }

# The program's embedded tray icon: a child of trayer's window belonging to the program.
e2e_tray_icon_window() {
  xdotool search --pid "$WRENPAD_PID" --class wrenpad 2>/dev/null | while read -r w; do
    if xwininfo -id "$w" 2>/dev/null | grep -q 'Width: 2[0-9]$'; then
      local name; name=$(xprop -id "$w" WM_NAME 2>/dev/null || true)
      case $name in *FormHusen*|*FormOuter*|*FormMain*|*FormEdit*|*Settings*|*"Wrenpad Edit"*) ;; *) echo "$w"; break ;; esac
    fi
  done
}

# Window ids of the program's mapped windows titled exactly $1.
e2e_windows() { xdotool search --all --onlyvisible --pid "$WRENPAD_PID" --name "^$1\$" 2>/dev/null || true; }
e2e_window_count() { e2e_windows "$1" | grep -c . || true; }

# "x y w h" of a window in root coordinates.
e2e_geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /^  Width/{w=$NF} /^  Height/{h=$NF} END{print x, y, w, h}'
}

# The colour of one screen pixel as "r g b".
e2e_pixel() {
  import -window root -crop "1x1+$1+$2" -depth 8 rgb:- 2>/dev/null | od -An -tu1 | awk '{print $1, $2, $3}'
}

e2e_stacking() { xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g'; }

# Opens the tray menu with a right click on the icon.
e2e_open_tray_menu() {
  local icon; icon=$(e2e_tray_icon_window)
  [ -n "$icon" ] || fail "no tray icon"
  local g; g=$(e2e_geometry "$icon")
  set -- $g
  xdotool mousemove $(($1 + $3 / 2)) $(($2 + $4 / 2)) click 3
  e2e_wait_for "the tray menu" e2e_menu_open
}
e2e_menu_open() { [ -n "$(e2e_menu_window)" ]; }
# The popup menu: the program's mapped, untitled window wider than the tray icon.
e2e_menu_window() {
  xdotool search --onlyvisible --pid "$WRENPAD_PID" --class wrenpad 2>/dev/null | while read -r w; do
    local name; name=$(xprop -id "$w" WM_NAME 2>/dev/null | sed -n 's/.*= //p')
    local g; g=$(e2e_geometry "$w")
    set -- $g
    if [ -z "$name" ] && [ "$3" -gt 60 ]; then echo "$w"; break; fi
  done
}

# Chooses the n-th item of the tray menu (1 = Settings, 2 = New, 3 = Lock,
# 4 = ShowAll, 5 = HideAll, 6 = Undelete, 7 = Exit; separators are skipped).
e2e_choose_menu_item() {
  e2e_open_tray_menu
  local keys=() i
  for i in $(seq "$1"); do keys+=(Down); done
  xdotool key "${keys[@]}" Return
}

e2e_wait_exit() {
  local i
  for i in $(seq 200); do kill -0 "$WRENPAD_PID" 2>/dev/null || { wait "$WRENPAD_PID"; local rc=$?; WRENPAD_PID=""; return $rc; }; sleep 0.05; done
  fail "the program did not end"
}

e2e_pass() { echo "PASS: $(basename "$0")"; }
