# The Settings dialog: a new grid size taken with Enter moves every note onto
# the new grid at once and is kept in wrenpad.ini; Escape leaves everything as
# it was.
source "$(dirname "$0")/lib.sh"

e2e_start_display
e2e_write_crlf "$E2E_TMP/data.txt" \
  "[0]" x=203 y=307 w=178 h=33 color=8454143 alpha=255 fontsize=8 fontname=Tahoma "text=on the grid" aa=0
e2e_write_crlf "$E2E_TMP/wrenpad.ini" "[Settings]" HusenSpace=7 BorderWidth=8 EnableGrid=1 GridSize=1 Lock=0
e2e_start_program "$E2E_TMP/data.txt" "$E2E_TMP/wrenpad.ini"
note_geometry() { local w; w=$(e2e_windows FormHusen | head -n1); [ -n "$w" ] && e2e_geometry "$w"; }
note_at() { [ "$(note_geometry)" = "$1 $2 178 33" ]; }
e2e_wait_for "the note at 203,307" note_at 203 307
settings_open() { [ -n "$(e2e_windows Settings)" ]; }
no_settings() { [ -z "$(e2e_windows Settings)" ]; }

# Opens Settings and checks its window; sets DLG to its client "x y".
open_settings() {
  e2e_choose_menu_item 1
  e2e_wait_for "the Settings window" settings_open
  local w; w=$(e2e_windows Settings | head -n1)
  set -- $(e2e_geometry "$w")
  [ "$3 $4" = "168 344" ] || fail "the Settings window is $3x$4, expected 168x344"
  [ "$1" -lt 100 ] && [ "$2" -lt 100 ] || fail "the Settings window stands at $1,$2, far from the top-left corner"
  DLG="$1 $2"
  sleep 0.3
}

# --- GridSize 25, Enter: the note snaps to 200,300
open_settings
set -- $DLG
xdotool mousemove $(($1 + 24 + 56)) $(($2 + 176 + 10)) click 1
sleep 0.2
xdotool key ctrl+a
xdotool type --delay 30 "25"
xdotool key Return
e2e_wait_for "Enter to close Settings" no_settings
e2e_wait_for "the note to snap to 200,300 (it is at $(note_geometry))" note_at 200 300
note "GridSize 25 taken with Enter moved the note from 203,307 to 200,300"

# --- HusenSpace changed, then Escape: nothing changes
open_settings
xdotool key ctrl+a
xdotool type --delay 30 "31"
xdotool key Escape
e2e_wait_for "Escape to close Settings" no_settings
sleep 0.3
note_at 200 300 || fail "the note moved after Escape: $(note_geometry)"
note "Escape closed Settings"

e2e_choose_menu_item 7
status=0; e2e_wait_exit || status=$?
[ $status = 0 ] || fail "Exit ended the program with status $status"
ini=$(tr -d '\r' <"$E2E_APP/wrenpad.ini")
grep -qx GridSize=25 <<<"$ini" || fail "wrenpad.ini lacks GridSize=25: $ini"
grep -qx HusenSpace=7 <<<"$ini" || fail "wrenpad.ini lost HusenSpace=7 after Escape: $ini"
grep -qx EnableGrid=1 <<<"$ini" || fail "wrenpad.ini lost EnableGrid=1: $ini"
grep -qx BorderWidth=8 <<<"$ini" || fail "wrenpad.ini lost BorderWidth=8: $ini"
data=$(tr -d '\r' <"$E2E_APP/data.txt")
grep -qx x=200 <<<"$data" && grep -qx y=300 <<<"$data" || fail "data.txt does not hold the snapped place: $data"
note "wrenpad.ini holds GridSize=25 and the old HusenSpace; data.txt the snapped place"
e2e_pass
