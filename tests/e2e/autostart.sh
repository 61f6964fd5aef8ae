# "Start at login" in the Settings dialog: ticked and taken with Enter it
# writes $XDG_CONFIG_HOME/autostart/wrenpad.desktop, whose Exec runs this
# program; the dialog opened again shows it ticked, and unticking removes it.
source "$(dirname "$0")/lib.sh"

e2e_start_display
export XDG_CONFIG_HOME="$E2E_TMP/config"
ENTRY="$XDG_CONFIG_HOME/autostart/wrenpad.desktop"
e2e_start_program
settings_open() { [ -n "$(e2e_windows Settings)" ]; }
no_settings() { [ -z "$(e2e_windows Settings)" ]; }
entry_present() { [ -f "$ENTRY" ]; }
entry_absent() { [ ! -e "$ENTRY" ]; }

# Opens Settings, clicks the box, takes the dialog with Enter.
toggle_start_at_login() {
  e2e_choose_menu_item 1
  e2e_wait_for "the Settings window" settings_open
  local w; w=$(e2e_windows Settings | head -n1)
  set -- $(e2e_geometry "$w")
  [ "$3 $4" = "168 344" ] || fail "the Settings window is $3x$4, expected 168x344"
  sleep 0.3
  xdotool mousemove $(($1 + 8 + 7)) $(($2 + 249 + 8)) click 1
  sleep 0.3
  xdotool key Return
  e2e_wait_for "Enter to close Settings" no_settings
}

toggle_start_at_login
e2e_wait_for "the autostart entry" entry_present
exec_line=$(grep '^Exec=' "$ENTRY")
[ "$exec_line" = "Exec=$E2E_APP/wrenpad" ] || fail "the entry runs '$exec_line', expected Exec=$E2E_APP/wrenpad"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$ENTRY" || fail "desktop-file-validate finds fault with the entry"
fi
note "ticked: $ENTRY written, $exec_line"

# Shown ticked now: the click unticks it, and Enter removes the entry.
toggle_start_at_login
e2e_wait_for "the autostart entry to go" entry_absent
note "unticked: the entry removed"

e2e_choose_menu_item 7
status=0; e2e_wait_exit || status=$?
[ $status = 0 ] || fail "Exit ended the program with status $status"
e2e_pass
