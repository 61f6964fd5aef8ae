# The note editor: a double-click on a note opens it over the note; Ok keeps
# the typed text (the note takes its size), Escape throws it away; New in
# the tray menu opens it on a new note; a very long line comes through whole.
# Each time it comes up in front of the notes with the keyboard focus.
source "$(dirname "$0")/lib.sh"

e2e_start_display
long=$(head -c 10000 /dev/zero | tr '\0' 'a')
e2e_write_crlf "$E2E_TMP/data.txt" \
  "[0]" x=200 y=300 w=178 h=33 color=8454143 alpha=255 fontsize=8 fontname=Tahoma "text=old" aa=0 \
  "[1]" x=300 y=400 w=178 h=33 color=8454143 alpha=255 fontsize=8 fontname=Tahoma "text=$long" aa=0
e2e_start_program "$E2E_TMP/data.txt"
count_notes() { [ "$(e2e_window_count FormHusen)" = "$1" ]; }
e2e_wait_for "the two stored notes" count_notes 2
editor_open() { [ -n "$(e2e_windows 'Wrenpad Edit')" ]; }

# The note window whose top-left corner is at ($1, $2).
note_at() {
  local w g
  for w in $(e2e_windows FormHusen); do
    g=$(e2e_geometry "$w")
    case $g in "$1 $2 "*) echo "$w"; return 0 ;; esac
  done
}
# Double-clicks the note at ($1, $2) of size ($3, $4) and waits for the editor
# there; sets EDITOR to its window id.
open_editor() {
  xdotool mousemove $(($1 + $3 / 2)) $(($2 + $4 / 2))
  sleep 0.2
  xdotool click --repeat 2 --delay 80 1
  e2e_wait_for "the editor" editor_open
  EDITOR=$(e2e_windows 'Wrenpad Edit' | head -n1)
  local g; g=$(e2e_geometry "$EDITOR")
  [ "$g" = "$1 $2 524 321" ] || fail "the editor stands at $g, expected $1 $2 524 321"
  e2e_wait_for "the editor in front of the notes with the keyboard focus" e2e_in_front_with_focus "$EDITOR"
}
click_ok() {
  local g; g=$(e2e_geometry "$EDITOR"); set -- $g
  xdotool mousemove $(($1 + 444)) $(($2 + 28)) click 1
  e2e_wait_for "the editor to close" e2e_no_editor
}

# --- double-click, type two lines, Ok
open_editor 200 300 178 33
xdotool key ctrl+a
xdotool type --delay 30 "first"
xdotool key Return
xdotool type --delay 30 "second line"
click_ok
note "the editor opened over the note at 200,300 and Ok closed it"
grown() {
  local w; w=$(note_at 200 300); [ -n "$w" ] || return 1
  set -- $(e2e_geometry "$w")
  [ "$3 $4" != "178 33" ] && [ "$4" -gt 33 ]
}
e2e_wait_for "the note to take the size of two lines" grown
note "the note took the size $(e2e_geometry "$(note_at 200 300)")"

# --- double-click, type, Escape: nothing changes
set -- $(e2e_geometry "$(note_at 200 300)")
before="$*"
open_editor 200 300 $3 $4
xdotool key ctrl+a
xdotool type --delay 30 "thrown away"
xdotool key Escape
e2e_wait_for "Escape to close the editor" e2e_no_editor
sleep 0.3
[ "$(e2e_geometry "$(note_at 200 300)")" = "$before" ] || fail "the note changed after Escape: $(e2e_geometry "$(note_at 200 300)")"
note "Escape closed the editor and left the note as it was"

# --- a 10,000-character line: add a word at its start
open_editor 300 400 178 33
xdotool key ctrl+Home
xdotool type --delay 30 "X"
click_ok
note "a word added before a 10,000-character line"

# --- New opens the editor on a new note
e2e_choose_menu_item 2
e2e_wait_for "the editor on the new note" editor_open
e2e_wait_for "the new note" count_notes 3
EDITOR=$(e2e_windows 'Wrenpad Edit' | head -n1)
e2e_wait_for "the editor of the new note in front with the keyboard focus" e2e_in_front_with_focus "$EDITOR"
xdotool type --delay 30 "brand new"
click_ok
note "New opened the editor; Ok gave the note its text"

e2e_choose_menu_item 7
status=0; e2e_wait_exit || status=$?
[ $status = 0 ] || fail "Exit ended the program with status $status"

data=$(tr -d '\r' <"$E2E_APP/data.txt")
texts=$(sed -n 's/^text=//p' <<<"$data")
grep -qx 'first<br>second line' <<<"$texts" || fail "data.txt lacks text=first<br>second line: $(cut -c1-80 <<<"$texts")"
! grep -q 'old\|thrown' <<<"$texts" || fail "data.txt still holds the old or the cancelled text: $(cut -c1-80 <<<"$texts")"
grep -qx "X$long" <<<"$texts" || fail "data.txt lacks X and the 10,000 characters: $(awk '{print length($0)": "substr($0, 1, 20)}' <<<"$texts")"
grep -qx 'brand new' <<<"$texts" || fail "data.txt lacks the new note's text: $(cut -c1-80 <<<"$texts")"
[ "$(grep -c . <<<"$texts")" = 3 ] || fail "data.txt holds $(grep -c . <<<"$texts") notes, expected 3"
note "data.txt holds the three texts"
e2e_pass
