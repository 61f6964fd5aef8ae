# The ways out of the program, each once from start to end: Exit from the tray
# menu, SIGTERM, and an Exit whose save fails (a read-only data.txt). The
# first two end with status 0 and both files written; the failing save is
# reported in an error box, data.txt keeps what it held, the notes are kept in
# the rescue file and the status is not 0. Then Exit and
# SIGTERM again, each while the editor is open: the typed text is kept. In the sanitizer
# build the program is built with AddressSanitizer and UndefinedBehaviorSanitizer
# and checked for leaks at its end: any report of theirs fails the test.
source "$(dirname "$0")/lib.sh"
e2e_require setpriv

e2e_start_display
e2e_write_crlf "$E2E_TMP/data.txt" \
  "[0]" x=100 y=100 w=178 h=33 color=8454143 alpha=255 fontsize=8 fontname=Tahoma "text=kept<br>safe" aa=0 \
  "[1]" x=300 y=300 w=178 h=33 color=16777215 alpha=200 fontsize=9 fontname=Tahoma text=second aa=1
count_notes() { [ "$(e2e_window_count FormHusen)" = "$1" ]; }
# Both files as the program writes them at its end, with the two notes.
check_files() {
  local data
  data=$(tr -d '\r' <"$E2E_APP/data.txt")
  grep -qx 'text=kept<br>safe' <<<"$data" && grep -qx 'text=second' <<<"$data" ||
    fail "$1: data.txt lacks the notes: $data"
  tr -d '\r' <"$E2E_APP/wrenpad.ini" | grep -qx "Lock=$2" || fail "$1: wrenpad.ini lacks Lock=$2"
}

# --- Exit from the tray menu
e2e_start_program "$E2E_TMP/data.txt"
e2e_wait_for "the two stored notes" count_notes 2
rm -f "$E2E_APP/wrenpad.ini"
e2e_choose_menu_item 7
status=0; e2e_wait_exit || status=$?
[ $status = 0 ] || fail "Exit ended the program with status $status"
e2e_no_sanitizer_report "Exit"
check_files "Exit" 0
note "Exit: status 0, both files written"

# --- SIGTERM, with the lock on; the files are removed after the start, so
# what is found afterwards was written by the ending program
e2e_start_program
e2e_wait_for "the stored notes" count_notes 2
e2e_choose_menu_item 3
# The menu closes as the program takes the chosen item.
menu_closed() { ! e2e_menu_open; }
e2e_wait_for "the menu to close after Lock" menu_closed
rm "$E2E_APP/data.txt" "$E2E_APP/wrenpad.ini"
kill -TERM "$WRENPAD_PID"
status=0; e2e_wait_exit || status=$?
[ $status = 0 ] || fail "SIGTERM ended the program with status $status"
e2e_no_sanitizer_report "SIGTERM"
check_files "SIGTERM" 1
note "SIGTERM: status 0, both files written"

# --- Exit after a change that cannot be saved (a read-only data.txt): the
# save fails and an error box says so; so does the exit (each box is answered
# with Return until the program has ended). The files keep what they held,
# the notes are kept in the rescue file, and the status is not 0. Root writes
# to read-only files, so the program then runs without that power.
cp "$E2E_APP/data.txt" "$E2E_TMP/data-before.txt"
cp "$E2E_APP/wrenpad.ini" "$E2E_TMP/ini-before.txt"
chmod a-w "$E2E_APP/data.txt"
[ "$(id -u)" != 0 ] || E2E_LAUNCH="setpriv --bounding-set=-dac_override,-dac_read_search --"
e2e_start_program
E2E_LAUNCH=""
e2e_wait_for "the stored notes" count_notes 2
# The error box (the first, where there are more).
error_box() { e2e_boxes | sed -n 1p; }
box_shown() { [ -n "$(error_box)" ]; }
no_box() { [ -z "$(error_box)" ]; }
e2e_open_editor 310 315
sleep 0.3
xdotool key ctrl+End
xdotool type --delay 30 " not saved"
e2e_editor_ok "$E2E_EDITOR"
e2e_wait_for "an error box about the failed save" box_shown
xdotool windowactivate --sync "$(error_box)" key Return 2>/dev/null || true
e2e_wait_for "the error box to close" no_box
e2e_choose_menu_item 7
e2e_wait_for "an error box about the failed save at exit" box_shown
deadline=$(($(e2e_now_ms) + 20000))
while kill -0 "$WRENPAD_PID" 2>/dev/null && [ "$(e2e_now_ms)" -lt "$deadline" ]; do
  box=$(error_box)
  [ -z "$box" ] || xdotool windowactivate --sync "$box" key Return 2>/dev/null || true
  sleep 0.3
done
status=0; e2e_wait_exit || status=$?
[ $status != 0 ] || fail "a failing save at exit ended the program with status 0"
e2e_no_sanitizer_report "a failing save at exit"
note "a failing save at exit: error boxes showed; the program ended with status $status"
chmod u+w "$E2E_APP/data.txt"
cmp -s "$E2E_TMP/data-before.txt" "$E2E_APP/data.txt" || fail "the read-only data.txt changed: $(cat "$E2E_APP/data.txt")"
tr -d '\r' <"$E2E_APP/wrenpad.ini" | grep -qx 'Lock=1' || fail "wrenpad.ini lost Lock=1: $(cat "$E2E_APP/wrenpad.ini")"
rescue=("$XDG_STATE_HOME"/wrenpad/*.rescue)
tr -d '\r' <"${rescue[0]}" | grep -qx 'text=second not saved' ||
  fail "the rescue file lacks the change: $(cat "${rescue[0]}" 2>&1)"
note "a failing save at exit: data.txt and wrenpad.ini keep what they held, the rescue file the change"
# Not offered at the starts below (rescue.sh tests the offer).
rm -rf "$XDG_STATE_HOME"

# --- Exit and SIGTERM while the editor is open: what was typed is kept, as Ok
# keeps it, in the files written at the end
typed="second"
for way in Exit SIGTERM; do
  e2e_start_program
  e2e_wait_for "the stored notes" count_notes 2
  e2e_open_editor 310 315
  sleep 0.3
  xdotool key ctrl+End
  xdotool type --delay 30 " by $way"
  typed="$typed by $way"
  # At once: keys on their way when the program is told to end are taken first.
  if [ $way = Exit ]; then e2e_choose_menu_item 7; else kill -TERM "$WRENPAD_PID"; fi
  status=0; e2e_wait_exit || status=$?
  [ $status = 0 ] || fail "$way with the editor open ended the program with status $status"
  e2e_no_sanitizer_report "$way with the editor open"
  tr -d '\r' <"$E2E_APP/data.txt" | grep -qx "text=$typed" ||
    fail "$way with the editor open: data.txt lacks text=$typed: $(cat "$E2E_APP/data.txt")"
  note "$way with the editor open: the typed text is in data.txt"
done

e2e_pass
