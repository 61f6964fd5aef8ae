# A desktop without a notification area: a few seconds after the start the
# program says so in one line and shows its window "Wrenpad" on the taskbar,
# in a corner of the screen, whose Menu button opens the tray menu, Settings
# included. Closing the window asks first, and ends the program while there is
# still no notification area; once one comes up, the icon shows there and
# closing the window hides it.
source "$(dirname "$0")/lib.sh"

e2e_start_display --no-tray
# A bus of the test's own, with no StatusNotifierItem host on it either.
e2e_start_session_bus

window_shown() { [ -n "$(e2e_windows Wrenpad)" ]; }
no_window() { [ -z "$(e2e_windows Wrenpad)" ]; }
# The question asked on closing: the other window titled Wrenpad.
question() { e2e_windows Wrenpad | grep -vx "$window" | head -n1; }
question_shown() { [ -n "$(question)" ]; }
one_note() { [ "$(e2e_window_count FormHusen)" = 1 ]; }
message_count() { grep -c "no notification area found" "$E2E_TMP/wrenpad.log" || true; }

# --- the window, a few seconds after the start
E2E_WAIT_FOR_TRAY=0 e2e_start_program
e2e_wait_for "the program's window" window_shown
window=$(e2e_windows Wrenpad)
[ "$(message_count)" = 1 ] || fail "expected one line about the missing notification area: $(cat "$E2E_TMP/wrenpad.log")"
state=$(xprop -id "$window" _NET_WM_STATE)
[[ $state != *_NET_WM_STATE_SKIP_TASKBAR* ]] || fail "the window is kept off the taskbar: $state"
type=$(xprop -id "$window" _NET_WM_WINDOW_TYPE)
[[ $type == *_NET_WM_WINDOW_TYPE_NORMAL* ]] || fail "not a normal window: $type"
read -r wx wy ww wh <<<"$(e2e_geometry "$window")"
[ $((wx + ww)) -le 1024 ] && [ $((wx + ww)) -ge 980 ] && [ "$wy" -le 60 ] ||
  fail "the window is at $wx,$wy ${ww}x$wh, not in the top right corner"
note "the window Wrenpad is on the taskbar, at the top right corner ($wx,$wy)"

# --- closed while there is no notification area, it asks; Cancel keeps the
# program, Exit ends it
xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
e2e_wait_for "the question on closing" question_shown
xdotool windowactivate --sync "$(question)" key Escape
e2e_wait_for "the question to go" eval '! question_shown'
sleep 0.3
kill -0 "$WRENPAD_PID" 2>/dev/null || fail "Cancel in the question ended the program"
window_shown || fail "Cancel in the question closed the window"
xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
e2e_wait_for "the question on closing" question_shown
xdotool windowactivate --sync "$(question)" key Return
e2e_wait_exit || fail "the program ended with status $?"
[ -f "$E2E_APP/wrenpad.ini" ] || fail "the settings were not written at the end"
note "closing the window asks; Cancel keeps the program, Exit ends it and saves"

# --- the Menu button opens the tray menu; New makes a note
E2E_WAIT_FOR_TRAY=0 e2e_start_program
e2e_wait_for "the program's window" window_shown
window=$(e2e_windows Wrenpad)
read -r wx wy _ _ <<<"$(e2e_geometry "$window")"
xdotool mousemove $((wx + 8 + 37)) $((wy + 74 + 12)) click 1
e2e_wait_for "the menu" e2e_menu_open
xdotool key Down Down Return
e2e_wait_for "a new note after New" one_note
# The window on the taskbar shows the program's whole icon; a note carries its
# two list sizes only (an icon is a property the X server keeps for every
# note). Openbox gives a window without an icon its own 48x48 one; ours comes
# in sizes up to 128.
icon_sizes() { xprop -id "$1" _NET_WM_ICON 2>/dev/null | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' '; }
note_window=$(e2e_windows FormHusen)
[[ $(icon_sizes "$window") == *"Icon (128 x 128)"* ]] || fail "the window Wrenpad has no icon: $(icon_sizes "$window")"
[ "$(icon_sizes "$note_window")" = "Icon (16 x 16) Icon (32 x 32) " ] ||
  fail "the note window $note_window carries the icon sizes $(icon_sizes "$note_window")"
e2e_write_new_note
note "the Menu button opens the tray menu, and New works; the window has the whole icon, the note its list sizes"


# --- Settings from there: the window makes way for the dialog as designed,
# and comes back after it
settings_shown() { [ -n "$(e2e_windows Settings)" ]; }
xdotool mousemove $((wx + 8 + 37)) $((wy + 74 + 12)) click 1
e2e_wait_for "the menu" e2e_menu_open
xdotool key Down Return
e2e_wait_for "the Settings dialog" settings_shown
[ -z "$(e2e_windows Wrenpad)" ] || fail "the window stays beside the Settings dialog"
read -r _ _ sw sh <<<"$(e2e_geometry "$(e2e_windows Settings)")"
[ "$sw $sh" = "168 344" ] || fail "the Settings dialog is ${sw}x$sh, not 168x344"
xdotool key Escape
e2e_wait_for "the window to come back" window_shown
window=$(e2e_windows Wrenpad)
note "Settings from the window: the dialog as designed, then the window again"

# --- a notification area comes up: the icon shows there; closing the window
# now hides it, and the program goes on in the tray
e2e_start_tray
e2e_wait_for "the tray icon" e2e_tray_icon_present
xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
e2e_wait_for "the window to go" no_window
sleep 0.5
kill -0 "$WRENPAD_PID" 2>/dev/null || fail "the program ended when its window was closed with a tray there"
e2e_tray_icon_present || fail "the tray icon went with the window"
note "with a tray there, closing the window hides it to the tray"

e2e_choose_menu_item 7
e2e_wait_exit || fail "the program ended with status $?"
e2e_pass
