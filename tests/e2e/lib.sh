# Shared by the end-to-end tests: an X server with a window manager and a tray
# host of its own, the program started from its own temporary folder, and
# helpers that read windows, the stacking order and pixels.
# Usage: source lib.sh; e2e_start_display; e2e_start_program; ...; e2e_pass
set -eEuo pipefail
# A command that fails unexpectedly names itself before the script ends (only
# in the script's own shell: inside $(...) a failure may be expected).
trap '[ "$BASH_SUBSHELL" != 0 ] || echo "FAIL: line $LINENO of $(basename "$0"): $BASH_COMMAND" >&2' ERR

# e2e_require TOOL...: a tool missing from the machine skips the test with a
# message (exit status 77, which ctest counts as skipped) instead of failing it.
e2e_require() {
  local tool missing=()
  for tool in "$@"; do command -v "$tool" >/dev/null 2>&1 || missing+=("$tool"); done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "SKIP: $(basename "$0") needs ${missing[*]}, which is not installed (scripts/install-deps.sh installs it)" >&2
  exit 77
}
e2e_require Xvfb openbox trayer xdotool xwininfo xprop import convert perl awk od md5sum

E2E_BINARY_DIR=${E2E_BINARY_DIR:?the build folder holding wrenpad}
E2E_LIB_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
E2E_TMP=$(mktemp -d /tmp/wrenpad-e2e.XXXXXX)
# A runtime folder of the test's own, as a login session gives one: the
# program keeps its lock and hand-over socket there.
export XDG_RUNTIME_DIR="$E2E_TMP/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# A state folder of the test's own: the notes of a save that fails are kept
# there (never in the home of whoever runs the tests).
export XDG_STATE_HOME="$E2E_TMP/state"
E2E_PIDS=()
WRENPAD_PID=""

e2e_cleanup() {
  local status=$?
  [ -n "$WRENPAD_PID" ] && kill -9 "$WRENPAD_PID" 2>/dev/null || true
  # The desktop's programs first, the X server last (xfce4-panel whose server
  # went first can hang instead of ending); what still runs 5 s after TERM is
  # killed, so that the wait for them ends. (A process that ended but is not yet
  # waited for shows state Z.)
  local i pid alive deadline=$(($(e2e_now_ms) + 5000))
  for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do kill "${E2E_PIDS[$i]}" 2>/dev/null || true; done
  while :; do
    alive=""
    for pid in "${E2E_PIDS[@]}"; do
      [ "$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null || echo Z)" = Z ] || alive="$alive $pid"
    done
    [ -n "$alive" ] && [ "$(e2e_now_ms)" -lt "$deadline" ] || break
    sleep 0.05
  done
  for pid in $alive; do kill -9 "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  if [ $status -ne 0 ] && [ -f "$E2E_TMP/wrenpad.log" ]; then
    echo "--- program output ---"; cat "$E2E_TMP/wrenpad.log"
  fi
  # Services that the test's session bus started (xfconfd under xfwm4) write
  # their settings into the folder as the bus goes: removed once they are done.
  local try
  for try in $(seq 50); do rm -rf "$E2E_TMP" 2>/dev/null && break; sleep 0.1; done
  rm -rf "$E2E_TMP" || true
  exit $status
}
trap e2e_cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
note() { echo "  $*"; }

# Starts Xvfb on a free display, then (unless told otherwise) a window manager
# and a tray host. The window manager is E2E_WM: openbox (the default, with
# trayer), xfwm4 (with a real xfce4-panel, whose notification area is the
# tray), kwin (kwin_x11 with trayer) or mutter (mutter --x11 with trayer); each
# runs with a configuration folder and session bus of the test's own.
# Options: --no-wm (exact positions at the screen's edges), --no-tray,
# --no-strut (the tray host reserves no band, so the window manager leaves a
# window at (0, 0) where it is; trayer only), --compositor. The screen is
# 1024x768 unless E2E_SCREEN gives another size (WxH), which is also the largest
# that xrandr can make it later.
e2e_start_display() {
  local wm=1 tray=1 comp=0 tray_options=()
  for a in "$@"; do
    case $a in
      --no-wm) wm=0; tray_options+=(--trayer) ;;
      --no-tray) tray=0 ;;
      --no-strut) tray_options+=(--no-strut) ;;
      --compositor) comp=1 ;;
    esac
  done
  E2E_WM=${E2E_WM:-openbox}
  exec 3> "$E2E_TMP/display.fd"
  Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN:-1024x768}x24" -nolisten tcp -noreset >"$E2E_TMP/xvfb.log" 2>&1 &
  E2E_PIDS+=($!)
  exec 3>&-
  e2e_wait_started "the X server (Xvfb)" "$E2E_TMP/xvfb.log" test -s "$E2E_TMP/display.fd"
  export DISPLAY=":$(head -n1 "$E2E_TMP/display.fd")"
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM
  export QT_ENABLE_HIGHDPI_SCALING=0
  e2e_wait_started "the X server on $DISPLAY" "$E2E_TMP/xvfb.log" e2e_x_answers
  [ $wm = 1 ] && e2e_start_wm
  [ $tray = 0 ] || e2e_start_tray "${tray_options[@]}"
  if [ $comp = 1 ]; then
    e2e_require xcompmgr
    xcompmgr >"$E2E_TMP/xcompmgr.log" 2>&1 &
    E2E_PIDS+=($!)
  fi
}

# The window manager E2E_WM, started as a desktop session starts it, with four
# workspaces (the count openbox, xfwm4 and mutter start with; KWin is told).
e2e_start_wm() {
  local log="$E2E_TMP/$E2E_WM.log"
  case $E2E_WM in
    openbox)
      openbox --sm-disable >"$log" 2>&1 &
      E2E_PIDS+=($!) ;;
    xfwm4)
      e2e_require xfwm4 xfce4-panel
      # xfwm4 reads its settings from xfconfd, which the session bus starts.
      e2e_start_session_bus
      xfwm4 --compositor=off --sm-client-disable >"$log" 2>&1 &
      E2E_PIDS+=($!) ;;
    kwin)
      e2e_require kwin_x11
      e2e_start_session_bus
      mkdir -p "$E2E_TMP/config"
      printf '[Desktops]\nNumber=4\nRows=1\n\n[Compositing]\nEnabled=false\n' >"$E2E_TMP/config/kwinrc"
      XDG_CONFIG_HOME="$E2E_TMP/config" KWIN_COMPOSE=N kwin_x11 >"$log" 2>&1 &
      E2E_PIDS+=($!) ;;
    mutter)
      e2e_require mutter
      e2e_start_session_bus
      mutter --x11 --replace >"$log" 2>&1 &
      E2E_PIDS+=($!) ;;
    *) fail "E2E_WM=$E2E_WM: not a window manager these tests know (openbox, xfwm4, kwin, mutter)" ;;
  esac
  e2e_wait_started "the window manager ($E2E_WM)" "$log" e2e_wm_ready
}

# A window manager is ready when it has said so on the root window and, where
# it keeps workspaces, announced them: a window mapped before that may be put
# anywhere.
e2e_wm_ready() {
  local p
  e2e_wm_running || return 1
  p=$(xprop -root _NET_NUMBER_OF_DESKTOPS 2>/dev/null) || return 1
  case $E2E_WM in kwin) [[ $p == *"= 4" ]] ;; *) [[ $p == *"= "* ]] ;; esac
}


# Xfce's own panel (its default layout, without the question a first start
# asks), whose notification area takes the program's tray icon.
e2e_start_xfce_panel() {
  E2E_PANEL_STARTED=1
  XFCE_PANEL_MIGRATE_DEFAULT=1 XDG_CONFIG_HOME="$E2E_TMP/config" XDG_CACHE_HOME="$E2E_TMP/cache" \
    xfce4-panel --sm-client-disable >"$E2E_TMP/xfce4-panel.log" 2>&1 &
  E2E_PIDS+=($!)
  e2e_wait_started "the tray (xfce4-panel)" "$E2E_TMP/xfce4-panel.log" e2e_tray_manager_present
}

# The notification area's selection (_NET_SYSTEM_TRAY_S0) has an owner: the
# moment a tray icon can dock. Read through Xlib itself: no command-line tool
# asks for a selection's owner.
e2e_tray_manager_present() {
  python3 - <<'PY'
import ctypes, os, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XInternAtom.restype = ctypes.c_ulong
x.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XGetSelectionOwner.restype = ctypes.c_ulong
d = x.XOpenDisplay(None)
sys.exit(0 if d and x.XGetSelectionOwner(d, x.XInternAtom(d, b"_NET_SYSTEM_TRAY_S0", 0)) else 1)
PY
}
e2e_x_answers() { xprop -root >/dev/null 2>&1; }
# Whole outputs, not pipes into grep -q: under pipefail an early grep exit
# can fail the pipe. Without a window manager xprop says "no such atom on any
# window", so the check looks for the window id itself.
e2e_wm_running() { local p; p=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) && [[ $p == *"window id #"* ]]; }
e2e_tray_running() { local t; t=$(xwininfo -root -tree 2>/dev/null) && [[ $t == *'"panel"'* ]]; }

# e2e_wait_started WHAT LOG COMMAND...: polls COMMAND while a part of the test
# desktop starts; when it never comes up the test fails, naming it and showing
# its log, instead of going on without it.
e2e_wait_started() {
  local what=$1 log=$2; shift 2
  local deadline=$(($(e2e_now_ms) + 15000))
  while [ "$(e2e_now_ms)" -lt "$deadline" ]; do "$@" && return 0; sleep 0.05; done
  "$@" && return 0
  echo "--- $(basename "$log"):" >&2
  cat "$log" >&2 2>/dev/null || true
  fail "$what did not come up within 15 s"
}

# e2e_expect WHAT CHECK...: polls CHECK, a command that prints what is wrong
# (nothing when all is as expected), until it prints nothing, for up to 15 s;
# then fails with WHAT and CHECK's last words. For what the screen shows, which
# follows the program's state after a paint.
e2e_expect() {
  local what=$1; shift
  local deadline=$(($(e2e_now_ms) + 15000)) problems
  while :; do
    problems=$("$@" 2>&1) && [ -z "$problems" ] && return 0
    [ "$(e2e_now_ms)" -lt "$deadline" ] || break
    sleep 0.1
  done
  e2e_debug_dump
  fail "$what: $(tr '\n' ';' <<<"$problems")"
}

# The tray host: Xfce's panel under xfwm4, trayer under the others (and with
# --trayer, as where no window manager runs, which the panel needs). Called by
# e2e_start_display, or later after a start with --no-tray. --no-strut: trayer
# reserves no band at the screen's top.
e2e_start_tray() {
  local strut=true panel=0 a
  [ "${E2E_WM:-openbox}" != xfwm4 ] || panel=1
  for a in "$@"; do case $a in --no-strut) strut=false ;; --trayer) panel=0 ;; esac; done
  if [ $panel = 1 ]; then e2e_start_xfce_panel; return; fi
  trayer --edge top --align right --widthtype request --height 24 --SetDockType true \
    --SetPartialStrut $strut --expand true --transparent false --tint 0x808080 >"$E2E_TMP/trayer.log" 2>&1 &
  E2E_PIDS+=($!)
  e2e_wait_started "the tray (trayer)" "$E2E_TMP/trayer.log" e2e_tray_running
}

# Starts a D-Bus session bus of the test's own and points the program at it,
# so that nothing on the machine's own bus (a desktop's notification area)
# takes part. The services it starts (xfconfd for xfwm4) keep their settings in
# the test's folder. One per test: a second call keeps the first.
e2e_start_session_bus() {
  local i
  [ -z "${E2E_BUS_STARTED:-}" ] || return 0
  E2E_BUS_STARTED=1
  mkdir -p "$E2E_TMP/config" "$E2E_TMP/cache"
  XDG_CONFIG_HOME="$E2E_TMP/config" XDG_CACHE_HOME="$E2E_TMP/cache" \
    dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$E2E_TMP/bus.address" &
  E2E_PIDS+=($!)
  for i in $(seq 100); do [ -s "$E2E_TMP/bus.address" ] && break; sleep 0.05; done
  [ -s "$E2E_TMP/bus.address" ] || fail "the session bus did not start"
  DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$E2E_TMP/bus.address")
  export DBUS_SESSION_BUS_ADDRESS
}

# Copies the program into its own folder (its files live beside it) and starts it there.
# Extra arguments are files copied beside it first (data.txt, wrenpad.ini, ...).
# A second call starts it again in the same folder, with the files it left.
# It waits for the tray icon, unless E2E_WAIT_FOR_TRAY=0.
e2e_start_program() {
  E2E_APP="$E2E_TMP/app"
  mkdir -p "$E2E_APP"
  cp "$E2E_BINARY_DIR/wrenpad" "$E2E_APP/"
  [ -f "$E2E_BINARY_DIR/lock.bmp" ] && cp "$E2E_BINARY_DIR/lock.bmp" "$E2E_APP/"
  for f in "$@"; do cp "$f" "$E2E_APP/"; done
  # E2E_LAUNCH: words put before the program's path (a command that starts it).
  # shellcheck disable=SC2086
  (cd "${E2E_CWD:-$E2E_APP}" && exec ${E2E_LAUNCH:-} "$E2E_APP/wrenpad") >>"$E2E_TMP/wrenpad.log" 2>&1 &
  WRENPAD_PID=$!
  E2E_OUTER_IDS=""
  E2E_LOCK_ID=""
  [ "${E2E_WAIT_FOR_TRAY:-1}" = 0 ] || e2e_wait_for "the tray icon" e2e_tray_icon_present
}

# e2e_wait_quietly MS COMMAND...: polls COMMAND for up to MS milliseconds and
# tells whether it succeeded, failing nothing: for a step that is asked again
# when it did not take.
e2e_wait_quietly() {
  local deadline=$(($(e2e_now_ms) + $1)); shift
  while [ "$(e2e_now_ms)" -lt "$deadline" ]; do "$@" && return 0; sleep 0.05; done
  "$@"
}

# e2e_wait_stable STILL_MS MAX_MS COMMAND...: runs COMMAND every 0.1 s until
# what it prints has stayed the same for STILL_MS milliseconds (a picture that
# a compositor has stopped fading, a file that nothing writes any more, a
# process that has stopped waking), for MAX_MS at the most; prints that last
# output. Returns 1 when MAX_MS passed first, failing nothing itself.
e2e_wait_stable() {
  local still=$1 deadline=$(($(e2e_now_ms) + $2)) out last="" since="" now
  shift 2
  while :; do
    out=$("$@" 2>/dev/null) || true
    now=$(e2e_now_ms)
    if [ -z "$since" ] || [ "$out" != "$last" ]; then
      last=$out since=$now
    elif [ $((now - since)) -ge "$still" ]; then
      echo "$out"
      return 0
    fi
    [ "$now" -lt "$deadline" ] || { echo "$out"; return 1; }
    sleep 0.1
  done
}

# e2e_wait_for WHAT COMMAND...: polls COMMAND until it succeeds, for up to 15 s.
e2e_wait_for() {
  local what=$1; shift
  local deadline=$(($(e2e_now_ms) + 15000))
  while [ "$(e2e_now_ms)" -lt "$deadline" ]; do "$@" && return 0; sleep 0.05; done
  "$@" && return 0
  e2e_debug_dump
  fail "timed out waiting for $what"
}

# With E2E_DEBUG_DIR set, keeps a screenshot and the window tree there when a
# wait times out.
e2e_debug_dump() {
  [ -n "${E2E_DEBUG_DIR:-}" ] || return 0
  mkdir -p "$E2E_DEBUG_DIR"
  local base; base="$E2E_DEBUG_DIR/$(basename "$0" .sh)-$(date +%H%M%S)"
  import -window root "$base.png" 2>/dev/null || true
  xwininfo -root -tree >"$base.tree" 2>&1 || true
  xprop -root _NET_CLIENT_LIST_STACKING >>"$base.tree" 2>&1 || true
}

# Milliseconds since the epoch, without starting a process.
e2e_now_ms() { local t=${EPOCHREALTIME/[.,]/}; echo $((t / 1000)); }

e2e_tray_icon_present() {
  if e2e_tray_is_sni; then
    [ -n "$(e2e_sni_item)" ] && [ -n "$(e2e_tray_icon_geometry)" ]
  else
    [ -n "$(e2e_tray_icon_window)" ]
  fi
}

# Under Xfce's panel the program's tray icon is a StatusNotifierItem (Qt
# prefers one when a watcher is on the session bus): the panel draws the icon,
# shows its tooltip and opens its menu (the panel's own), and no X window of
# the program stands for it.
E2E_PANEL_STARTED=""
e2e_tray_is_sni() { [ -n "$E2E_PANEL_STARTED" ]; }
# "SERVICE PATH" of the program's item as the panel (the watcher) lists it.
e2e_sni_item() { /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/sni.py" items "$WRENPAD_PID" 2>/dev/null || true; }

# "x y w h" of the tray icon on the screen: the program's embedded window, or
# under Xfce's panel the box of the icon's yellow (red and green high, blue
# low: nothing else of the panel's has that colour) in the panel's top band.
e2e_tray_icon_geometry() {
  if ! e2e_tray_is_sni; then
    local w; w=$(e2e_tray_icon_window)
    [ -z "$w" ] || e2e_geometry "$w"
    return 0
  fi
  local sw; sw=$(xwininfo -root | awk '/^  Width/{print $NF}')
  e2e_area_pixels $((sw / 2)) 0 $((sw - sw / 2)) 40 | awk '
    { split($1, p, ","); if ($2 > 180 && $3 > 150 && $4 < 120) {
        if (n++ == 0) { x0 = x1 = p[1]; y0 = y1 = p[2] }
        if (p[1] < x0) x0 = p[1]; if (p[1] > x1) x1 = p[1]; if (p[2] < y0) y0 = p[2]; if (p[2] > y1) y1 = p[2] } }
    END { if (n >= 40) print x0, y0, x1 - x0 + 1, y1 - y0 + 1 }'
}

# xdotool search, repeated when a window vanished under it: xdotool gives up on
# the X error that a window destroyed during the search causes (a menu, a
# tooltip). An empty result is not an error.
# A search by the name of one of the program's forms (--name '^FormHusen$')
# looks for that window role instead: the program's windows carry their
# form's design name as WM_WINDOW_ROLE, and their titles say what they hold
# (a note's first line).
e2e_search() {
  local out err try a prev="" role="" pid="" visible=""
  for a in "$@"; do
    case $prev in
      --name) [[ $a =~ ^\^(Form[A-Za-z]+)\$$ ]] && role=${BASH_REMATCH[1]} ;;
      --pid) pid=$a ;;
    esac
    [ "$a" != --onlyvisible ] || visible=--visible
    prev=$a
  done
  if [ -n "$role" ]; then
    /usr/bin/python3 -S "$E2E_LIB_DIR/xwindows.py" find "$role" ${pid:+--pid "$pid"} $visible
    return 0
  fi
  for try in 1 2 3 4 5; do
    err=$(mktemp "$E2E_TMP/search.XXXXXX")
    out=$(xdotool search "$@" 2>"$err") || true
    [ -z "${E2E_DEBUG:-}" ] || [ ! -s "$err" ] || { echo "DEBUG search $*: $(cat "$err")" >&2; }
    if ! grep -q 'X Error\|BadWindow\|BadDrawable' "$err"; then rm -f "$err"; [ -z "$out" ] || echo "$out"; return 0; fi
    rm -f "$err"
    sleep 0.05
  done
  fail "xdotool search $* kept failing"
}

# The program's embedded tray icon: a child of trayer's window belonging to the
# program (22 pixels wide, 33 at 150 %, 44 at 200 %).
e2e_tray_icon_window() {
  # The whole list first: leaving a loop that reads from xdotool early would end
  # xdotool by SIGPIPE, which pipefail turns into a failure.
  local ids w role
  # --all: the program's process and its class (without it, either would do,
  # and the icon of another copy could be taken).
  ids=$(e2e_search --all --pid "$WRENPAD_PID" --class wrenpad)
  for w in $ids; do
    if xwininfo -id "$w" 2>/dev/null | grep -q 'Width: [2-4][0-9]$'; then
      # Every form of the program has its design name as its role; the icon has none.
      role=$(xprop -id "$w" WM_WINDOW_ROLE 2>/dev/null || true)
      case $role in *'"'*) ;; *) echo "$w"; return 0 ;; esac
    fi
  done
}

# Window ids of the program's mapped windows titled exactly $1, or for a
# form's design name (FormHusen, FormOuterLeft, ...) those of that form.
e2e_windows() { e2e_search --all --onlyvisible --pid "$WRENPAD_PID" --name "^$1\$"; }
e2e_window_count() { e2e_windows "$1" | grep -c . || true; }
# The mapped note window whose top-left corner is at ($1, $2), if any.
e2e_note_at() {
  local w
  for w in $(e2e_windows FormHusen); do
    set -- "$1" "$2" $(e2e_geometry "$w")
    [ "$3" = "$1" ] && [ "$4" = "$2" ] && { echo "$w"; return 0; }
  done
  return 0
}

# "x y w h" of a window in root coordinates.
e2e_geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /^  Width/{w=$NF} /^  Height/{h=$NF} END{print x, y, w, h}'
}

# The colour of one screen pixel as "r g b".
e2e_pixel() {
  import -window root -crop "1x1+$1+$2" -depth 8 rgb:- 2>/dev/null | od -An -tu1 | awk '{print $1, $2, $3}'
}

e2e_stacking() { xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g'; }

# Opens the tray menu with a right click on the icon. A click that reaches the
# icon while the window manager still holds the pointer (just after a
# workspace switch or a dialog closed) opens nothing: the click is made again
# when no menu came within 3 s.
e2e_open_tray_menu() {
  e2e_wait_for "the tray icon" e2e_tray_icon_present
  local g try deadline
  for try in 1 2 3 4; do
    g=$(e2e_tray_icon_geometry)
    set -- $g
    xdotool mousemove $(($1 + $3 / 2)) $(($2 + $4 / 2)) click 3
    deadline=$(($(e2e_now_ms) + 3000))
    while [ "$(e2e_now_ms)" -lt "$deadline" ]; do e2e_menu_open && return 0; sleep 0.05; done
  done
  e2e_wait_for "the tray menu" e2e_menu_open
}
e2e_menu_open() { [ -n "$(e2e_menu_window)" ]; }
# The popup menu: the program's mapped, untitled window wider than the tray icon.
e2e_menu_window() {
  local ids w name g
  if e2e_tray_is_sni; then e2e_panel_menu_window; return 0; fi
  ids=$(e2e_search --onlyvisible --pid "$WRENPAD_PID" --class wrenpad)
  for w in $ids; do
    name=$(xprop -id "$w" WM_NAME 2>/dev/null | sed -n 's/.*= //p')
    g=$(e2e_geometry "$w" 2>/dev/null) || continue
    set -- $g
    if [ -z "$name" ] && [ "$3" -gt 60 ]; then echo "$w"; return 0; fi
  done
}

# Chooses the n-th command of the tray menu (1 = Settings, 2 = New, 3 = Lock,
# 4 = ShowAll, 5 = HideAll, 6 = Undelete, 7 = Exit; separators are skipped,
# and so is the Notes submenu, which stands after HideAll).
e2e_choose_menu_item() {
  e2e_open_tray_menu
  local keys=() i steps=$1
  [ "$steps" -lt 6 ] || steps=$((steps + 1))
  for i in $(seq "$steps"); do keys+=(Down); done
  xdotool key "${keys[@]}" Return
}

# Opens the tray menu's Notes submenu from the keyboard and waits for it.
e2e_open_notes_menu() {
  e2e_open_tray_menu
  local before; before=$(e2e_menu_window)
  xdotool key Down Down Down Down Down Down Right
  e2e_wait_for "the Notes submenu" e2e_second_menu_open "$before"
}
# The submenu: a second mapped, untitled window wider than the tray icon.
e2e_second_menu_window() {
  local ids w name g
  if e2e_tray_is_sni; then e2e_panel_menu_window "$1"; return 0; fi
  ids=$(e2e_search --onlyvisible --pid "$WRENPAD_PID" --class wrenpad)
  for w in $ids; do
    [ "$w" != "$1" ] || continue
    name=$(xprop -id "$w" WM_NAME 2>/dev/null | sed -n 's/.*= //p')
    g=$(e2e_geometry "$w" 2>/dev/null) || continue
    set -- "$1" $g
    if [ -z "$name" ] && [ "$4" -gt 60 ]; then echo "$w"; return 0; fi
  done
}
e2e_second_menu_open() { [ -n "$(e2e_second_menu_window "$1")" ]; }
# Under Xfce's panel: a menu the panel's notification area shows (a pop-up
# menu window of its plug-in process, wrapper-2.0) other than $1.
e2e_panel_menu_window() {
  local w
  for w in $(e2e_search --onlyvisible --class '^wrapper-2\.0$'); do
    [ "$w" != "${1:-}" ] || continue
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q POPUP_MENU && { echo "$w"; return 0; }
  done
  return 0
}
# Another program's window of class $1, once the window manager has taken it
# (it is in _NET_CLIENT_LIST and mapped): a window found mapped before that may
# be unmapped again as the window manager reparents it into its frame (KWin),
# and a search in between finds nothing. Without a window manager: the mapped
# one.
e2e_managed_window() {
  local w list
  if ! e2e_wm_running; then
    e2e_search --onlyvisible --class "^$1\$" | sed -n 1p
    return 0
  fi
  list=" $(xprop -root _NET_CLIENT_LIST 2>/dev/null | sed 's/.*# //; s/,//g') "
  for w in $(e2e_search --class "^$1\$"); do
    case $list in
      *" $(printf '0x%x' "$w") "*) xwininfo -id "$w" 2>/dev/null | grep -q IsViewable && { echo "$w"; return 0; } ;;
    esac
  done
  return 0
}
# Whether the X input focus is in window $1: on it, or on a window inside it.
e2e_has_input_focus() {
  local f i
  f=$(xdotool getwindowfocus -f 2>/dev/null) || return 1
  for i in $(seq 20); do
    [ -n "$f" ] && [ "$((f))" != 0 ] || return 1
    [ "$((f))" = "$(($1))" ] && return 0
    f=$(xwininfo -id "$f" -children 2>/dev/null | awk '/Parent window id/ {print $4}') || return 1
  done
  return 1
}
# Whether window $1 is in front of the program's other managed windows (the
# window manager's stacking) and has the input focus.
e2e_in_front_with_focus() {
  local stack w top=""
  stack=$(e2e_stacking)
  for w in $stack; do
    case " $(e2e_search --all --onlyvisible --pid "$WRENPAD_PID" | tr '\n' ' ') " in *" $((w)) "*) top=$((w)) ;; esac
  done
  [ "$top" = "$(($1))" ] && e2e_has_input_focus "$1"
}
# Of the given windows, those the window manager shows on the workspace in
# view: mapped (as given), and on that workspace or on all of them. (mutter
# keeps the windows of the other workspaces mapped; only its compositor leaves
# them out.) A window that the window manager does not manage is in view.
e2e_in_view() {
  local current w d
  current=$(xprop -root _NET_CURRENT_DESKTOP | sed 's/.*= //')
  for w in "$@"; do
    d=$(xprop -id "$w" _NET_WM_DESKTOP 2>/dev/null | sed -n 's/.*= //p') || true
    if [ -z "$d" ] || [ "$d" = "$current" ] || [ "$d" = 4294967295 ]; then echo "$w"; fi
  done
  return 0
}
# The workspace in view (_NET_CURRENT_DESKTOP, from 0).
e2e_workspace_in_view() { xprop -root _NET_CURRENT_DESKTOP | sed 's/.*= //'; }
# _NET_WM_DESKTOP of window $1, as a number (4294967295: all).
e2e_workspace_of() { xprop -id "$1" _NET_WM_DESKTOP | sed 's/.*= //'; }
# Asks the window manager for workspace $1 (from 0) and waits until it is in view.
e2e_go_to_workspace() {
  xdotool set_desktop "$1"
  local i
  for i in $(seq 100); do
    [ "$(e2e_workspace_in_view)" = "$1" ] && return 0
    sleep 0.05
  done
  fail "workspace $1 did not come into view"
}

# Waits up to 30 s (a sanitized program checks for leaks as it ends) for the
# program to end; returns its exit status.
e2e_wait_exit() {
  local deadline=$(($(e2e_now_ms) + 30000))
  while [ "$(e2e_now_ms)" -lt "$deadline" ]; do
    kill -0 "$WRENPAD_PID" 2>/dev/null || { wait "$WRENPAD_PID"; local rc=$?; WRENPAD_PID=""; return $rc; }
    sleep 0.05
  done
  fail "the program did not end"
}

# xwininfo -root -tree, repeated when a window vanished while it walked the tree.
e2e_tree() {
  local out try
  for try in 1 2 3 4 5; do
    out=$(xwininfo -root -tree 2>/dev/null) && { echo "$out"; return 0; }
    sleep 0.02
  done
  fail "xwininfo -root -tree kept failing"
}

# One quick look at the screen, for checks that must be done within the second
# in which the tool windows stand: sets E2E_SNAP to one line per mapped window
# that the window manager manages, bottom of the stack first:
#   <stacking index> <id> <x> <y> <w> <h> <name>
# where the name is a form's design name for the program's windows (its
# role) and the title for others (needs the window manager).
e2e_snapshot() {
  E2E_SNAP=$(/usr/bin/python3 -S "$E2E_LIB_DIR/xwindows.py" snapshot)
}
# From the last snapshot: "x y w h" of each mapped window titled exactly $1.
e2e_snap_geometry() {
  local pos id x y w h title
  while read -r pos id x y w h title; do
    [ "$title" = "$1" ] && echo "$x $y $w $h"
  done <<<"$E2E_SNAP"
  return 0
}
e2e_snap_count() { e2e_snap_geometry "$1" | grep -c . || true; }
# From the last snapshot: the stacking index (0 = bottom) of the window with id $1.
e2e_snap_stack_index() { awk -v id="$1" '$2 == id {print $1}' <<<"$E2E_SNAP"; }

# The five tool windows around a hovered note, by their design names (roles). The program makes
# their X windows when it first shows them; e2e_learn_outer_ids then finds
# their ids (E2E_OUTER_IDS in this order, E2E_LOCK_ID the lock button's), which
# stay for the rest of the run.
E2E_OUTER_TITLES=(FormOuterLeft FormOuterBottom FormOuterRight FormOuterTop FormOuterLock)
E2E_OUTER_IDS=""
E2E_LOCK_ID=""
e2e_learn_outer_ids() {
  [ -z "$E2E_OUTER_IDS" ] || return 0
  local roles t id ids=""
  roles=$(/usr/bin/python3 -S "$E2E_LIB_DIR/xwindows.py" roles)
  for t in "${E2E_OUTER_TITLES[@]}"; do
    id=$(awk -v t="$t" '$2 == t {print $1}' <<<"$roles")
    [ "$(wc -w <<<"$id")" = 1 ] || return 1
    ids="$ids $id"
  done
  E2E_OUTER_IDS=${ids# }
  E2E_LOCK_ID=$id
}

# How many of the windows with the given ids are mapped, by one request to the
# window manager's list (fast enough to watch the tool windows go).
e2e_count_mapped() {
  local stack; stack=" $(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g') "
  local n=0 id
  for id in "$@"; do case $stack in *" $(printf '0x%x' "$id") "*) n=$((n + 1)) ;; esac; done
  echo $n
}
# How many of the five tool windows are mapped (0 before their first showing).
# (Called as $(e2e_outer_count) it cannot keep the ids it learns; the three
# tests below learn them in the calling shell.)
e2e_outer_count() {
  if e2e_learn_outer_ids; then e2e_count_mapped $E2E_OUTER_IDS; else echo 0; fi
}
e2e_all_outer() { e2e_learn_outer_ids && [ "$(e2e_outer_count)" = 5 ]; }
e2e_no_outer() { ! e2e_learn_outer_ids || [ "$(e2e_outer_count)" = 0 ]; }
e2e_lock_shown() { e2e_learn_outer_ids && [ "$(e2e_count_mapped "$E2E_LOCK_ID")" = 1 ]; }

# Moves the pointer off every window of the program, then onto (x, y), so that
# the window there receives an enter event.
e2e_hover() {
  xdotool mousemove 700 700
  sleep 0.1
  xdotool mousemove "$1" "$2"
}

# The tool windows go about a second after the last mouse move over them,
# which is short on a loaded machine. e2e_keepalive_start X Y moves the pointer
# to and fro around (X, Y), a point on one of them, every 0.1 s, which keeps
# them up until e2e_keepalive_stop.
E2E_KEEPALIVE=""
e2e_keepalive_start() {
  e2e_keepalive_stop
  # On TERM the loop ends after the command it runs, so that no move of it
  # lands after e2e_keepalive_stop (an xdotool left running would move the
  # pointer back under a click that the test makes next).
  (trap - ERR; trap 'exit 0' TERM; while :; do xdotool mousemove "$1" "$2"; sleep 0.1; xdotool mousemove $(($1 + 1)) $(($2 + 1)); sleep 0.1; done) &
  E2E_KEEPALIVE=$!
  E2E_PIDS+=($E2E_KEEPALIVE)
}
e2e_keepalive_stop() {
  [ -n "$E2E_KEEPALIVE" ] || return 0
  kill "$E2E_KEEPALIVE" 2>/dev/null || true
  wait "$E2E_KEEPALIVE" 2>/dev/null || true
  E2E_KEEPALIVE=""
}

# e2e_hover_until_outer X Y KX KY: once the tool windows are gone, hovers the
# note at (X, Y), keeps the tool windows up from (KX, KY) on (a point of one of
# them, say the right ghost) and waits until all five stand. The keeping goes on
# until e2e_keepalive_stop.
e2e_hover_until_outer() {
  e2e_keepalive_stop
  e2e_wait_for "the tool windows to go" e2e_no_outer
  e2e_hover "$1" "$2"
  sleep 0.1
  e2e_keepalive_start "$3" "$4"
  e2e_wait_for "the tool windows around the note at $1,$2" e2e_all_outer
}
# The same for a hover that shows the lock button alone; (KX, KY) must be a
# point of the button (see e2e_lock_point).
e2e_hover_until_lock() {
  e2e_keepalive_stop
  e2e_wait_for "the tool windows to go" e2e_no_outer
  e2e_hover "$1" "$2"
  sleep 0.1
  e2e_keepalive_start "$3" "$4"
  e2e_wait_for "the lock button at the note at $1,$2" e2e_lock_shown
}
# "x y": a point of the lock button, relative to its top-left corner, where the
# picture is not see-through (clicks and moves on magenta pixels fall through
# to what lies behind); the one nearest the middle of the lower part.
e2e_lock_point() {
  convert "$E2E_APP/lock.bmp" txt:- | awk 'NR > 1 && $3 != "#FF00FF" {
    split($1, p, /[,:]/); d = (p[1] - 12) ^ 2 + (p[2] - 14) ^ 2; if (best == "" || d < best) {best = d; x = p[1]; y = p[2]} }
    END {print x, y}'
}

# The pixels of a screen area as lines "x,y r g b" in row order.
e2e_area_pixels() {
  import -window root -crop "$3x$4+$1+$2" +repage -depth 8 txt:- 2>/dev/null |
    awk -v ox="$1" -v oy="$2" 'NR > 1 {
      split($1, p, /[,:]/); c = $2; gsub(/[()]/, "", c); split(c, v, ",");
      printf "%d,%d %d %d %d\n", p[1] + ox, p[2] + oy, v[1], v[2], v[3] }'
}

# e2e_type_into_editor [--activate] [--delay MS] [--name WHAT] EDITOR TEXT:
# types TEXT into the editor window EDITOR once it has the keys (typed before,
# they would go wherever the focus is). The program gives its editor the keys
# itself: that is waited for, up to 15 s, and a test fails when it never
# comes. With --activate the test asks for it (again every 3 s, five times):
# for tests of something else, where a second copy's windows on the same
# display may hold the focus a moment longer than the activation takes to
# arrive. --delay: milliseconds between the keys (30). WHAT names the editor
# in a failure ("the editor").
e2e_type_into_editor() {
  local activate=0 delay=30 what="the editor" try
  while [ $# -gt 2 ]; do
    case $1 in
      --activate) activate=1; shift ;;
      --delay) delay=$2; shift 2 ;;
      --name) what=$2; shift 2 ;;
      *) fail "e2e_type_into_editor: unknown option $1" ;;
    esac
  done
  if [ $activate = 1 ]; then
    for try in 1 2 3 4 5; do
      xdotool windowactivate "$1" 2>/dev/null || true
      e2e_wait_quietly 3000 e2e_has_input_focus "$1" && break
    done
  else
    e2e_wait_quietly 15000 e2e_has_input_focus "$1" || true
  fi
  e2e_has_input_focus "$1" || {
    e2e_debug_dump
    fail "$what never got the keys; the focus is on $(xdotool getwindowfocus getwindowname 2>&1 | tr '\n' ' ')"
  }
  xdotool type --delay "$delay" "$2"
}

# After New (or a ghost's click) the program opens its editor on the new note:
# e2e_write_new_note [--activate] [--delay MS] [--name WHAT] [TEXT] types TEXT
# (by default "note") into it (as e2e_type_into_editor does, with these
# options) and takes it with Ok, as a user who makes a note does; Escape or
# Cancel would take the new note away again. Ok fits the note to the text.
# WHAT names the editor in a failure ("the editor on the new note").
e2e_write_new_note() {
  local options=() what="the editor on the new note"
  while [ $# -gt 0 ]; do
    case $1 in
      --activate) options+=("$1"); shift ;;
      --delay) options+=("$1" "$2"); shift 2 ;;
      --name) what=$2; shift 2 ;;
      *) break ;;
    esac
  done
  e2e_wait_for "$what" e2e_editor_open
  local editor; editor=$(e2e_windows 'Wrenpad Edit' | head -n1)
  e2e_type_into_editor "${options[@]}" --name "$what" "$editor" "${1:-note}"
  e2e_editor_ok "$editor"
  e2e_wait_for "$what to close" e2e_no_editor
}
e2e_editor_open() { [ -n "$(e2e_windows 'Wrenpad Edit')" ]; }
e2e_no_editor() { [ -z "$(e2e_windows 'Wrenpad Edit')" ]; }
# e2e_open_editor X Y: a double-click at (X, Y), on a note, as a user opens its
# editor (the pointer rests there first, so that the note has the enter
# event); waits for the editor, whose window E2E_EDITOR then is.
e2e_open_editor() {
  xdotool mousemove "$1" "$2"
  sleep 0.2
  xdotool click --repeat 2 --delay 80 1
  e2e_wait_for "the editor" e2e_editor_open
  E2E_EDITOR=$(e2e_windows 'Wrenpad Edit' | head -n1)
}
# e2e_editor_ok EDITOR: clicks the Ok button of the editor window EDITOR.
e2e_editor_ok() {
  set -- $(e2e_geometry "$1")
  xdotool mousemove $(($1 + 444)) $(($2 + 28)) click 1
}

# The program's message boxes (an error, a question, an offer), one id a line:
# its windows titled as the program (xdotool matches names without regard to
# case) and wider than the tray icon, which has that name too.
e2e_boxes() {
  local w
  for w in $(e2e_windows wrenpad); do
    set -- $(e2e_geometry "$w")
    [ "$3" -gt 60 ] && echo "$w"
  done
  return 0
}
e2e_box_count() { e2e_boxes | grep -c . || true; }

# The question the program asks before it deletes a note: the box titled after
# the program (as the tray icon is named too: the box is the wide one).
e2e_question_window() {
  local w g
  for w in $(e2e_windows wrenpad); do
    g=$(e2e_geometry "$w" 2>/dev/null) || continue
    set -- $g
    [ "$3" -gt 100 ] && { echo "$w"; return 0; }
  done
}
e2e_question_open() { [ -n "$(e2e_question_window)" ]; }
e2e_no_question() { ! e2e_question_open; }
# Keys go to the box once it has the focus.
e2e_question_focused() { local q; q=$(e2e_question_window); [ -n "$q" ] && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$q" ]; }

# Writes a file with CR LF line ends from its arguments, one line each.
e2e_write_crlf() { local f=$1; shift; printf '%s\r\n' "$@" >"$f"; }
# e2e_note_section N ID X Y TEXT [COLOR]: a note's section as the program
# writes it, CR LF ended, to standard output: 178x33 at (X, Y), white unless
# COLOR (a number) says otherwise, with no id line where ID is empty.
e2e_note_section() {
  printf '[%s]\r\nx=%s\r\ny=%s\r\nw=178\r\nh=33\r\ncolor=%s\r\nalpha=255\r\nfontsize=8\r\nfontname=Tahoma\r\ntext=%s\r\naa=0\r\n' \
    "$1" "$3" "$4" "${6:-16777215}" "$5"
  [ -z "$2" ] || printf 'id=%s\r\n' "$2"
}
# e2e_replace_file FILE: what is on standard input replaces FILE the way a
# sync service does it, whole, by a rename.
e2e_replace_file() { cat >"$1.sync-tmp"; mv -f "$1.sync-tmp" "$1"; }

# e2e_no_sanitizer_report WHEN: fails, naming WHEN, where a sanitizer has
# reported an error in the program's output so far (shown above the failure).
e2e_no_sanitizer_report() {
  ! grep -E -A30 'ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: (Address|Leak|UndefinedBehavior)Sanitizer' \
    "$E2E_TMP/wrenpad.log" >&2 || fail "$1: a sanitizer reported an error (above)"
}

e2e_pass() { echo "PASS: $(basename "$0")"; }

# --- Later starts (one copy per data folder)
# e2e_start_again [ARGS...]: starts the program again in its folder with ARGS,
# as a user would while it runs, and waits (at most 30 s) for that start to
# end; E2E_RC is its exit status, $E2E_TMP/again.log what it printed.
e2e_start_again() {
  E2E_RC=0
  (cd "${E2E_CWD:-$E2E_APP}" && exec timeout 30 "${E2E_PROGRAM:-$E2E_APP/wrenpad}" "$@") \
    >"$E2E_TMP/again.log" 2>&1 || E2E_RC=$?
}
# How many processes run the program from the given path.
e2e_copies_of() { pgrep -fc "^$1( |\$)" || true; }
# The locks held in the program's runtime folder ($1, by default this test's):
# one line per lock file that a process holds.
e2e_held_locks() {
  local f
  for f in "${1:-$XDG_RUNTIME_DIR}"/wrenpad/*.lock; do
    [ -e "$f" ] || continue
    flock -n "$f" true 2>/dev/null || echo "$f"
  done
  return 0
}

# --- A desktop's XSETTINGS manager
# e2e_start_xsettings GROUP/NAME=VALUE...: the real settings daemon of Xfce
# (xfsettingsd, with its settings store xfconfd on a session bus of its own,
# which the program does not see) publishing the given integer settings in
# Xfce's units (Gdk/WindowScalingFactor=2; Xft/DPI=192, whole dots per inch)
# beside its defaults, one setting per group. Waits until they are published.
# The daemon also writes Xft.* X resources (Xft.dpi when Xft/DPI is given).
E2E_XSETTINGS_PIDS=()
e2e_start_xsettings() {
  e2e_require xfsettingsd xfconf-query dbus-daemon
  local dir="$E2E_TMP/xsettings-config" a name value names=()
  mkdir -p "$dir/xfce4/xfconf/xfce-perchannel-xml"
  {
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo '<channel name="xsettings" version="1.0">'
    for a in "$@"; do
      name=${a%%=*}; value=${a#*=}; names+=("$name")
      echo "  <property name=\"${name%%/*}\" type=\"empty\"><property name=\"${name#*/}\" type=\"int\" value=\"$value\"/></property>"
    done
    echo '</channel>'
  } >"$dir/xfce4/xfconf/xfce-perchannel-xml/xsettings.xml"
  rm -f "$E2E_TMP/xsettings-bus.address"
  # xfconfd, started by the bus when xfsettingsd asks for it, reads the
  # settings from the bus's XDG_CONFIG_HOME.
  XDG_CONFIG_HOME=$dir dbus-daemon --session --nofork --nopidfile --print-address=3 \
    3>"$E2E_TMP/xsettings-bus.address" >"$E2E_TMP/xsettings-bus.log" 2>&1 &
  E2E_XSETTINGS_PIDS=($!)
  e2e_wait_started "the settings daemon's session bus" "$E2E_TMP/xsettings-bus.log" test -s "$E2E_TMP/xsettings-bus.address"
  XDG_CONFIG_HOME=$dir DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$E2E_TMP/xsettings-bus.address") \
    xfsettingsd --no-daemon --replace --disable-wm-check >"$E2E_TMP/xfsettingsd.log" 2>&1 &
  E2E_XSETTINGS_PIDS+=($!)
  E2E_PIDS+=("${E2E_XSETTINGS_PIDS[@]}")
  e2e_wait_started "the XSETTINGS manager (xfsettingsd) with ${names[*]}" "$E2E_TMP/xfsettingsd.log" \
    e2e_xsettings_published "${names[@]}"
}
# Whether some window's XSETTINGS (the manager keeps them on the window that
# owns its selection) name every one of the given settings.
e2e_xsettings_published() {
  local text name
  text=$(e2e_xsettings_text)
  for name in "$@"; do [[ $text == *"$name"* ]] || return 1; done
}
# The printable text of every _XSETTINGS_SETTINGS property on the display.
e2e_xsettings_text() {
  local w
  for w in $(e2e_tree | awk '$1 ~ /^0x/ {print $1}'); do
    xprop -id "$w" _XSETTINGS_SETTINGS 2>/dev/null | sed -n 's/^_XSETTINGS_SETTINGS([^)]*) = //p' |
      perl -ne 'print map { my $c = hex; $c >= 32 && $c < 127 ? chr($c) : " " } split /,\s*/'
  done
}
# Ends the settings daemon and its bus, waits until no settings are published,
# and removes the X resources it wrote.
e2e_stop_xsettings() {
  local pid
  for pid in "${E2E_XSETTINGS_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${E2E_XSETTINGS_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  E2E_XSETTINGS_PIDS=()
  e2e_wait_for "the XSETTINGS to go" e2e_no_xsettings
  xrdb -nocpp -remove </dev/null
}
e2e_no_xsettings() { [ -z "$(e2e_xsettings_text | tr -d ' ')" ]; }
