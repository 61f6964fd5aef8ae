# Saving as the user goes: a drag, a recolour and an edit through the editor
# each reach data.txt within two seconds, so that a kill -9 right after loses
# none of them. With the data folder made read-only, the first failing save
# shows one error box, the next change none, the program keeps running, and
# once the folder is writable again the next change is saved.
source "$(dirname "$0")/lib.sh"

e2e_start_display
e2e_write_crlf "$E2E_TMP/data.txt" "[0]" x=200 y=300 w=178 h=33 color=16777215 alpha=255 \
  fontsize=8 fontname=Tahoma text=old aa=0
e2e_start_program "$E2E_TMP/data.txt"
one_note() { [ "$(e2e_window_count FormHusen)" = 1 ]; }
e2e_wait_for "the stored note" one_note

# Ends the program the hard way: nothing of an orderly exit runs.
kill_hard() {
  kill -9 "$WRENPAD_PID"
  wait "$WRENPAD_PID" 2>/dev/null || true
  WRENPAD_PID=""
}
restart() {
  e2e_start_program
  e2e_wait_for "the stored note" one_note
}
data_has() { tr -d '\r' <"$E2E_APP/data.txt" | grep -qx "$1"; }
data_lines() { tr -d '\r' <"$E2E_APP/data.txt" | tr '\n' ' '; }

# NX NY NW NH: where the one note stands now.
note_geometry() {
  local w; w=$(e2e_windows FormHusen | head -n1)
  set -- $(e2e_geometry "$w")
  NX=$1 NY=$2 NW=$3 NH=$4
}
# drag_note DX DY: presses on the note, moves by (DX, DY) in steps and
# releases. The tool windows are kept up from the right ghost until the
# press, so that it lands on the note itself.
drag_note() {
  local dx=$1 dy=$2 x y i
  note_geometry
  x=$((NX + 10)) y=$((NY + 10))
  e2e_hover_until_outer "$x" "$y" $((NX + NW + 12)) $((NY + NH / 2))
  e2e_keepalive_stop
  xdotool mousemove "$x" "$y" mousedown 1
  e2e_wait_for "the press on the note to hide the tool windows" e2e_no_outer
  for i in 1 2 3 4 5; do xdotool mousemove $((x + dx * i / 5)) $((y + dy * i / 5)); sleep 0.05; done
  xdotool mouseup 1
}

# --- a drag: (200, 300) to the raw position (337, 383), on the grid (330, 380)
drag_note 137 83
sleep 2
kill_hard
data_has x=330 && data_has y=380 || fail "data.txt lacks the dragged position 330,380: $(data_lines)"
note "a drag is in data.txt two seconds later"

# --- a recolour: the fourth swatch of the strip above the note, light blue
restart
note_geometry
swatch_x=$((NX + 24 * 3 + 12)) swatch_y=$((NY - 2 - 12))
clicked=""
for attempt in 1 2 3; do
  e2e_hover_until_outer $((NX + NW / 2)) $((NY + NH / 2)) $((NX + NW + 12)) $((NY + NH / 2))
  e2e_keepalive_stop
  xdotool mousemove "$swatch_x" "$swatch_y"
  [ "$(e2e_outer_count)" = 5 ] || continue     # too late: they went before the move
  xdotool click 1
  clicked=1
  break
done
[ -n "$clicked" ] || fail "the machine was too slow to click a swatch while the tool windows stand"
sleep 2
kill_hard
data_has color=16744576 || fail "data.txt lacks the colour of the fourth swatch: $(data_lines)"
note "a recolour is in data.txt two seconds later"

# --- an edit through the editor
restart
note_geometry
e2e_open_editor $((NX + NW / 2)) $((NY + NH / 2))
sleep 0.3
xdotool key ctrl+a
xdotool type --delay 30 "kept after a kill"
e2e_editor_ok "$E2E_EDITOR"
e2e_wait_for "the editor to close" e2e_no_editor
sleep 2
kill_hard
data_has "text=kept after a kill" || fail "data.txt lacks the edit two seconds after Ok: $(data_lines)"
note "an edit through the editor is in data.txt two seconds later"

# --- a read-only data folder. Folder permissions do not stop root: the
# program then runs without the capability that overrides them.
if [ "$(id -u)" = 0 ]; then
  (cd "$E2E_APP" && exec setpriv --bounding-set=-dac_override,-dac_read_search -- "$E2E_APP/wrenpad") \
    >>"$E2E_TMP/wrenpad.log" 2>&1 &
  WRENPAD_PID=$!
  E2E_OUTER_IDS="" E2E_LOCK_ID=""
  e2e_wait_for "the tray icon" e2e_tray_icon_present
  e2e_wait_for "the stored note" one_note
else
  restart
fi
before=$(cat "$E2E_APP/data.txt")
chmod a-w "$E2E_APP"
trap 'status=$?; chmod u+w "$E2E_APP" 2>/dev/null; (exit $status); e2e_cleanup' EXIT

one_box() { [ "$(e2e_box_count)" = 1 ]; }
no_box() { [ "$(e2e_box_count)" = 0 ]; }

drag_note 50 0                     # the save fails
e2e_wait_for "the error box of the failed save" one_box
box=$(e2e_boxes)
xdotool windowactivate --sync "$box" key Return 2>/dev/null || xdotool key Return
e2e_wait_for "the error box to close" no_box
[ "$(cat "$E2E_APP/data.txt")" = "$before" ] || fail "the failed save changed data.txt"
note "the first failing save shows one error box; data.txt is as it was"

drag_note 50 0                     # fails again, quietly
sleep 2.5
no_box || fail "a second failing save showed another error box"
kill -0 "$WRENPAD_PID" 2>/dev/null || fail "the program ended after the failed saves"
note "the next failing save shows none, and the program runs on"

chmod u+w "$E2E_APP"
drag_note 50 0                     # saved again
sleep 2
note_geometry
data_has "x=$NX" || fail "data.txt lacks the position $NX saved once the folder was writable: $(data_lines)"
no_box || fail "an error box after a save that succeeded"
e2e_choose_menu_item 7
e2e_wait_exit || fail "Exit ended the program with status $?"
note "once the folder is writable again the next change is saved, and Exit ends cleanly"
e2e_pass
