# Deleted notes outlive the run: a note deleted with the delete strip is kept
# in deleted.txt beside data.txt (with its text and the time of deletion);
# after Exit and a new start, the tray menu's Undelete brings it back at its
# place, with its text, and it leaves the trash. A note deleted before it
# comes back from the Notes menu's Deleted, from the keyboard.
source "$(dirname "$0")/lib.sh"

e2e_start_display
e2e_write_crlf "$E2E_TMP/data.txt" \
  "[0]" x=120 y=100 w=178 h=33 color=8454143 "text=Stays" id=00000000000000aa \
  "[1]" x=500 y=400 w=100 h=40 color=16777215 "text=Delete me<br>and bring me back" id=00000000000000bb \
  "[2]" x=300 y=250 w=120 h=33 color=8421631 "text=Older deletion" id=00000000000000cc
e2e_start_program "$E2E_TMP/data.txt"
count_notes() { [ "$(e2e_window_count FormHusen)" = "$1" ]; }
e2e_wait_for "the stored notes" count_notes 3
at_place() {
  local w
  for w in $(e2e_windows FormHusen); do [ "$(e2e_geometry "$w")" = "$1" ] && return 0; done
  return 1
}

# --- the delete strip, first for the note at 300,250, then for the one at 500,400
delete_with_strip() {
  local count=$1; shift
  e2e_hover_until_outer "$@"
  e2e_keepalive_stop
  xdotool mousemove "$STRIP_X" "$STRIP_Y" click 1
  e2e_wait_for "the deleted note to go" count_notes "$count"
}
STRIP_X=288 STRIP_Y=266 delete_with_strip 2 350 266 450 266
in_trash() { grep -q "$1" "$E2E_APP/deleted.txt" 2>/dev/null; }
e2e_wait_for "the note in deleted.txt" in_trash "text=Older deletion"
STRIP_X=488 STRIP_Y=420 delete_with_strip 1 550 420 650 420
e2e_wait_for "the second note in deleted.txt" in_trash "text=Delete me<br>and bring me back"
grep -q "text=Delete me" "$E2E_APP/data.txt" && fail "the deleted note is still in data.txt"
note "both deleted notes are in deleted.txt, none in data.txt"

e2e_choose_menu_item 7
status=0; e2e_wait_exit || status=$?
[ $status = 0 ] || fail "Exit ended the program with status $status"
# In the data file's note format, the note deleted last first, each with its time.
sed -n '1p' "$E2E_APP/deleted.txt" | grep -q '^\[0\]' || fail "deleted.txt does not start with [0]: $(head -n3 "$E2E_APP/deleted.txt")"
[ "$(grep -c '^deleted=20[0-9][0-9]-[01][0-9]-[0-3][0-9]T[0-9:.]*Z' "$E2E_APP/deleted.txt")" = 2 ] ||
  fail "deleted.txt lacks the times of deletion: $(cat "$E2E_APP/deleted.txt")"
first=$(grep -m1 '^text=' "$E2E_APP/deleted.txt")
[ "$first" = "text=Delete me<br>and bring me back"$'\r' ] || fail "deleted.txt does not hold the note deleted last first: $first"
note "deleted.txt after Exit: both notes with their times, the last deleted first"

# --- a new start: Undelete brings back the note deleted last, at its place
e2e_start_program
e2e_wait_for "the note that stayed" count_notes 1
e2e_choose_menu_item 6
e2e_wait_for "the undeleted note" count_notes 2
e2e_wait_for "the undeleted note at its place" at_place "500 400 100 40"
note "Undelete after the restart brought the note back at 500,400"

# --- the other one from Notes > Deleted, by the keyboard: d opens it, Return takes the first
e2e_open_notes_menu
# The menus are the program's untitled windows wider than the tray icon: the
# tray menu, Notes, Deleted.
menus_open() {
  local w name g count=0
  for w in $(e2e_search --onlyvisible --pid "$WRENPAD_PID" --class wrenpad); do
    name=$(xprop -id "$w" WM_NAME 2>/dev/null | sed -n 's/.*= //p')
    g=$(e2e_geometry "$w" 2>/dev/null) || continue
    set -- "$1" $g
    [ -n "$name" ] || [ "$4" -le 60 ] || count=$((count + 1))
  done
  [ "$count" -ge "$1" ]
}
e2e_wait_for "the tray menu and Notes" menus_open 2
xdotool key d
e2e_wait_for "the Deleted submenu" menus_open 3
xdotool key Return
e2e_wait_for "the note brought back from the Deleted menu" count_notes 3
e2e_wait_for "the note from the Deleted menu at its place" at_place "300 250 120 33"
note "Notes > Deleted brought back the other note"

e2e_choose_menu_item 7
status=0; e2e_wait_exit || status=$?
[ $status = 0 ] || fail "Exit ended the program with status $status"
grep -q "^text=Delete me<br>and bring me back" "$E2E_APP/data.txt" || fail "the undeleted note is not in data.txt"
grep -q "^text=Older deletion" "$E2E_APP/data.txt" || fail "the note from the Deleted menu is not in data.txt"
grep -q "^id=00000000000000bb" "$E2E_APP/data.txt" || fail "the undeleted note lost its id"
grep -q "^text=" "$E2E_APP/deleted.txt" && fail "the notes brought back are still in deleted.txt: $(cat "$E2E_APP/deleted.txt")"
e2e_pass
