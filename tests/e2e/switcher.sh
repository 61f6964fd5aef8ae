# Out of the window switcher, named where they are listed, on the window
# manager E2E_WM (openbox, xfwm4, kwin, mutter): notes and tool windows are in
# the window manager's list of windows (_NET_CLIENT_LIST) with the skip states
# it honours, as it leaves them (KWin: its own skip-switcher state too); a
# real Alt+Tab passes them over and never gives a note the keyboard; each is
# titled by its first line (or a tool by what it is for), carries the
# program's icon, WM_CLASS wrenpad and its design name as its role. Without a
# notification area the window that stands in for the tray icon is the way
# in: on every workspace, not skipped, in Alt+Tab, with the icon and its name.
source "$(dirname "$0")/lib.sh"
e2e_require xmessage

# No tray and a bus of the test's own without a StatusNotifierItem host: the
# stand-in window comes up beside the notes.
e2e_start_display --no-tray
e2e_start_session_bus
WM=${E2E_WM:-openbox}
e2e_write_crlf "$E2E_TMP/data.txt" \
  "[0]" x=200 y=200 w=178 h=33 color=8454143 alpha=255 fontsize=8 fontname=Tahoma "text=Shopping list<br>milk" aa=0 \
  "[1]" x=500 y=400 w=178 h=33 color=8454143 alpha=255 fontsize=8 fontname=Tahoma "text=" aa=0
E2E_WAIT_FOR_TRAY=0 e2e_start_program "$E2E_TMP/data.txt"

two_notes() { [ "$(e2e_window_count FormHusen)" = 2 ]; }
e2e_wait_for "the stored notes" two_notes
standin_shown() { [ -n "$(e2e_windows Wrenpad)" ]; }
e2e_wait_for "the window standing in for the tray icon" standin_shown
standin=$(e2e_windows Wrenpad)

prop() { xprop -id "$1" "$2" 2>/dev/null | sed 's/^[^=]*= //'; }
# The skip states this window manager honours and leaves in _NET_WM_STATE:
# skip-taskbar keeps a window out of the Alt+Tab lists of openbox, xfwm4 and
# mutter; KWin needs its own skip-switcher state as well.
skip_states=(_NET_WM_STATE_SKIP_TASKBAR _NET_WM_STATE_SKIP_PAGER)
[ "$WM" != kwin ] || skip_states+=(_KDE_NET_WM_STATE_SKIP_SWITCHER)
# WINDOW: prints what is wrong with a window kept out of the window lists.
check_skipped() {
  local state s list
  list=$(xprop -root _NET_CLIENT_LIST)
  [[ $list == *"$(printf '0x%x' "$1")"* ]] || echo "$1 is not in the window manager's list: $list"
  state=$(prop "$1" _NET_WM_STATE)
  for s in "${skip_states[@]}"; do [[ $state == *"$s"* ]] || echo "$1 lacks $s: $state"; done
}
# WINDOW NAME: the window's titles are NAME, it carries the list sizes of the
# icon, and WM_CLASS says wrenpad.
check_named() {
  local icon
  [ "$(prop "$1" WM_NAME)" = "\"$2\"" ] || echo "WM_NAME of $1: $(prop "$1" WM_NAME), expected \"$2\""
  [ "$(prop "$1" _NET_WM_NAME)" = "\"$2\"" ] || echo "_NET_WM_NAME of $1: $(prop "$1" _NET_WM_NAME)"
  [ "$(prop "$1" WM_CLASS)" = '"wrenpad", "wrenpad"' ] || echo "WM_CLASS of $1: $(prop "$1" WM_CLASS)"
  icon=$(xprop -id "$1" _NET_WM_ICON 2>/dev/null | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
  case $3 in
    list) [ "$icon" = "Icon (16 x 16) Icon (32 x 32) " ] || echo "icon of $1: '$icon', expected 16 and 32" ;;
    whole) [[ $icon == *"Icon (128 x 128)"* ]] || echo "icon of $1: '$icon', expected sizes up to 128" ;;
  esac
}
notes_right() {
  local n=0 w
  for w in $(e2e_windows FormHusen); do
    check_skipped "$w"
    case $(prop "$w" WM_NAME) in
      '"Shopping list"') check_named "$w" "Shopping list" list; n=$((n + 1)) ;;
      '"Empty note"') check_named "$w" "Empty note" list; n=$((n + 1)) ;;
      *) echo "note $w is titled $(prop "$w" WM_NAME)" ;;
    esac
    [ "$(prop "$w" WM_WINDOW_ROLE)" = '"FormHusen"' ] || echo "role of $w: $(prop "$w" WM_WINDOW_ROLE)"
  done
  [ $n = 2 ] || echo "$n notes named as expected"
}
e2e_expect "the notes on $WM: skipped, named by their first lines, with the icon" notes_right
note "$WM: both notes in _NET_CLIENT_LIST with ${skip_states[*]}, titled by their first line, icon 16+32, WM_CLASS wrenpad"

# --- the stand-in window: on every workspace, in the lists, the whole icon
standin_right() {
  local state desktop
  state=$(prop "$standin" _NET_WM_STATE)
  [[ $state != *SKIP* ]] || echo "the stand-in window is skipped: $state"
  desktop=$(prop "$standin" _NET_WM_DESKTOP)
  [ "$desktop" = 4294967295 ] || [[ $state == *_NET_WM_STATE_STICKY* ]] ||
    echo "the stand-in window is on workspace $desktop only ($state)"
  check_named "$standin" Wrenpad whole
}
e2e_expect "the stand-in window on $WM" standin_right
note "the stand-in window Wrenpad: not skipped, on every workspace, with the whole icon"
# ...and on the second workspace in view there too.
in_view() { [ "$(xprop -root _NET_CURRENT_DESKTOP | sed 's/.*= //')" = "$1" ]; }
go_to() {
  xdotool set_desktop "$1"
  e2e_wait_for "workspace $1 in view" in_view "$1"
}
standin_viewable() { xwininfo -id "$standin" | grep -q 'Map State: IsViewable'; }
go_to 1
e2e_wait_for "the stand-in window on the second workspace" standin_viewable
note "the stand-in window stays in view on the second workspace"
go_to 0

# --- KWin: what KWin itself made of the windows, read through its own
# scripting interface on the test's session bus (a script prints each
# window's properties as KWin holds them into KWin's log)
if [ "$WM" = kwin ] && /usr/bin/python3 -c 'import gi' 2>/dev/null; then
  cat >"$E2E_TMP/windows.js" <<'JS'
var all = workspace.clientList();
for (var i = 0; i < all.length; i++) {
  var w = all[i];
  if (w.resourceClass == "wrenpad")
    print("WRENPAD " + w.windowRole + " switcher=" + !w.skipSwitcher + " taskbar=" + !w.skipTaskbar +
          " pager=" + !w.skipPager + " everywhere=" + w.onAllDesktops + " caption=" + w.caption);
}
JS
  /usr/bin/python3 - "$E2E_TMP/windows.js" <<'PY'
import sys
from gi.repository import Gio, GLib
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
call = lambda method, args, reply: bus.call_sync("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", method,
                                                 args, reply, 0, 10000, None)
call("loadScript", GLib.Variant("(ss)", (sys.argv[1], "wrenpad-windows")), GLib.VariantType("(i)"))
call("start", None, None)
PY
  kwin_says() { grep -a "js: WRENPAD" "$E2E_TMP/kwin.log" | sed 's/.*js: WRENPAD //' | sort; }
  kwin_three() { [ "$(kwin_says | grep -c .)" = 3 ]; }
  e2e_wait_for "KWin's list of the program's windows" kwin_three
  expected="FormHusen switcher=false taskbar=false pager=false everywhere=true caption=Empty note
FormHusen switcher=false taskbar=false pager=false everywhere=true caption=Shopping list
FormMain switcher=true taskbar=true pager=true everywhere=true caption=Wrenpad"
  [ "$(kwin_says)" = "$expected" ] || fail "KWin holds the program's windows as: $(kwin_says | tr '\n' ';')"
  note "KWin itself: notes out of its switcher, taskbar and pager; the stand-in in them, on every desktop"
fi

# --- the tool windows around a hovered note: skipped, named by what they do
e2e_hover_until_outer 250 210 450 210
tools_right() {
  local i w names=("Delete note" "New note below" "New note to the right" "Colours" "Lock")
  i=0
  for w in $E2E_OUTER_IDS; do
    check_skipped "$w"
    check_named "$w" "${names[$i]}" list
    i=$((i + 1))
  done
}
e2e_expect "the tool windows on $WM" tools_right
e2e_keepalive_stop
e2e_wait_for "the tool windows to go" e2e_no_outer
note "the five tool windows: skipped, titled by what they do"

# --- a real Alt+Tab: the window manager's own switcher passes the notes over.
# Focus history, latest first: A, a note, B, the stand-in. A switcher that
# lists notes gives the next Alt+Tab to the note; one that leaves them out
# gives it to B. Then Alt+Shift+Tab (backwards, to the far end of the
# history: B, A, the note, the stand-in) reaches the stand-in, or the note
# where notes are listed.
# The active window (xfwm4 adds a second item, 0x0).
active_window() { echo $(($(xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //; s/,.*//'))); }
active_is() { [ "$(active_window)" = "$(($1))" ]; }
xmessage -name B -geometry +600+100 "B" &
E2E_PIDS+=($!)
xmessage -name A -geometry +600+250 "A" &
E2E_PIDS+=($!)
# xmessage's top-level window: the one in the window manager's list.
top_of() {
  local w
  for w in $(e2e_search --onlyvisible --classname "^$1\$"); do
    [[ $(xprop -root _NET_CLIENT_LIST) == *"$(printf '0x%x' "$w")"* ]] && { echo "$w"; return; }
  done
}
a_and_b() { [ -n "$(top_of A)" ] && [ -n "$(top_of B)" ]; }
e2e_wait_for "the two xmessage windows" a_and_b
a=$(top_of A)
b=$(top_of B)
shopping=""
for w in $(e2e_windows FormHusen); do [ "$(prop "$w" WM_NAME)" = '"Shopping list"' ] && shopping=$w; done
activate() {
  xdotool windowactivate "$1" 2>/dev/null || true
  e2e_wait_for "window $1 to become active" active_is "$1"
}
activate "$standin"
activate "$b"
# A note takes the keyboard when the user clicks it: a click on its lower
# right corner, where a single click starts no drag or edit.
xdotool mousemove 370 228 click 1
e2e_wait_for "the note to take the keyboard after a click" active_is "$shopping"
activate "$a"
# KEYS FROM: presses KEYS until the active window is no longer FROM (a
# window manager may let the first press after a change of focus pass, as
# mutter does), then prints the active window.
switch_from() {
  local try i
  for try in 1 2 3; do
    xdotool key --clearmodifiers "$1"
    for i in $(seq 40); do active_is "$2" || break; sleep 0.05; done
    active_is "$2" || break
  done
  sleep 0.3 # a switcher still open would show another window next
  active_window
}
now=$(switch_from alt+Tab "$a")
[ "$now" = "$((b))" ] || fail "Alt+Tab from A went to $now ($(prop "$now" WM_NAME)), expected B ($b; the note is $shopping)"
now=$(switch_from alt+shift+Tab "$b")
[ "$now" = "$((standin))" ] ||
  fail "Alt+Shift+Tab from B went to $now ($(prop "$now" WM_NAME)), expected the stand-in window ($standin; the note is $shopping)"
import -window root "$E2E_TMP/switched.png"
[ -z "${E2E_SHOTS:-}" ] || cp "$E2E_TMP/switched.png" "$E2E_SHOTS/switcher-$WM.png"
note "$WM: Alt+Tab from A passed the note over to B; Alt+Shift+Tab reached the stand-in window"

e2e_pass
