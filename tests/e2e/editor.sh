# The note editor: a double-click on a note opens it over the note; Ok keeps
# the typed text (the note takes its size), Escape throws it away; New in
# the tray menu opens it on a new note, which Escape (or a ghost's note, which
# Cancel) takes away again; a very long line comes through whole; italic
# chosen in the font dialog is kept across a restart.
# The keyboard is never lost: after the font or colour dialog the typed keys
# and the access keys reach the editor again, and after the editor (Escape or
# Ok) the note it was opened on has the keys, so that Delete on it asks.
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

# Double-clicks the note at ($1, $2) of size ($3, $4) and waits for the editor
# there; sets EDITOR to its window id.
open_editor() {
  e2e_open_editor $(($1 + $3 / 2)) $(($2 + $4 / 2))
  EDITOR=$E2E_EDITOR
  local g; g=$(e2e_geometry "$EDITOR")
  [ "$g" = "$1 $2 524 321" ] || fail "the editor stands at $g, expected $1 $2 524 321"
  e2e_wait_for "the editor in front of the notes with the keyboard focus" e2e_in_front_with_focus "$EDITOR"
}
# The note at ($1, $2) has the keyboard focus.
note_focused() { local w; w=$(e2e_note_at "$1" "$2"); [ -n "$w" ] && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$w" ]; }
# Clicks a command button of the open editor, ($1, $2) inside its command panel.
click_command() {
  local g; g=$(e2e_geometry "$EDITOR"); set -- $g "$@"
  xdotool mousemove $(($1 + 416 + $5)) $(($2 + $6)) click 1
}
# The program's dialog titled $1 is on view, and has the keys.
dialog_window() { e2e_search --all --onlyvisible --pid "$WRENPAD_PID" --name "^$1\$" | head -n1; }
dialog_focused() { local d; d=$(dialog_window "$1"); [ -n "$d" ] && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$d" ]; }
no_dialog() { [ -z "$(dialog_window "$1")" ]; }
click_ok() {
  e2e_editor_ok "$EDITOR"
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
  local w; w=$(e2e_note_at 200 300); [ -n "$w" ] || return 1
  set -- $(e2e_geometry "$w")
  [ "$3 $4" != "178 33" ] && [ "$4" -gt 33 ]
}
e2e_wait_for "the note to take the size of two lines" grown
note "the note took the size $(e2e_geometry "$(e2e_note_at 200 300)")"

# --- double-click, type, Escape: nothing changes
set -- $(e2e_geometry "$(e2e_note_at 200 300)")
before="$*"
open_editor 200 300 $3 $4
xdotool key ctrl+a
xdotool type --delay 30 "thrown away"
xdotool key Escape
e2e_wait_for "Escape to close the editor" e2e_no_editor
sleep 0.3
[ "$(e2e_geometry "$(e2e_note_at 200 300)")" = "$before" ] || fail "the note changed after Escape: $(e2e_geometry "$(e2e_note_at 200 300)")"
note "Escape closed the editor and left the note as it was"
e2e_wait_for "the note to have the keys after Escape in its editor" note_focused 200 300
note "the note has the keys again after Escape"

# --- the font dialog, then the colour dialog, each closed with Escape: the
# text goes on taking the typed keys (the Escape that closed a dialog does not
# cancel the editor), and Alt+O is Ok
set -- $(e2e_geometry "$(e2e_note_at 200 300)")
open_editor 200 300 $3 $4
xdotool key ctrl+End
click_command 50 92
e2e_wait_for "the font dialog, with the keys" dialog_focused "Select Font"
xdotool key Escape
e2e_wait_for "the font dialog to close" no_dialog "Select Font"
e2e_type_into_editor --name "the editor after the font dialog" "$EDITOR" " after font"
click_command 50 60
e2e_wait_for "the colour dialog, with the keys" dialog_focused "Select Color"
xdotool key Escape
e2e_wait_for "the colour dialog to close" no_dialog "Select Color"
e2e_type_into_editor --name "the editor after the colour dialog" "$EDITOR" " and colour"
xdotool key alt+o
e2e_wait_for "Alt+O to close the editor" e2e_no_editor
note "after the font and colour dialogs the typing went on in the editor; Alt+O closed it"

# --- the note has the keys after Ok: Delete asks, Escape keeps the note
e2e_wait_for "the note to have the keys after Ok in its editor" note_focused 200 300
xdotool key Delete
e2e_wait_for "the question before deleting, with the focus" e2e_question_focused
xdotool key Escape
e2e_wait_for "the question to close" e2e_no_question
[ -n "$(e2e_note_at 200 300)" ] || fail "Escape in the question deleted the note"
note "Delete on the note just edited asked first; Escape kept it"

# --- a 10,000-character line: add a word at its start
open_editor 300 400 178 33
xdotool key ctrl+Home
xdotool type --delay 30 "X"
click_ok
note "a word added before a 10,000-character line"

# --- New, then Escape: the new note goes again (onto the undelete stack)
e2e_choose_menu_item 2
e2e_wait_for "the editor on the new note" e2e_editor_open
e2e_wait_for "the new note" count_notes 3
EDITOR=$(e2e_windows 'Wrenpad Edit' | head -n1)
e2e_type_into_editor --name "the editor on the new note" "$EDITOR" "never mind"
xdotool key Escape
e2e_wait_for "Escape to close the editor" e2e_no_editor
e2e_wait_for "the new note to go with Escape" count_notes 2
note "New, then Escape: no new note"

# --- a ghost's new note, then Cancel: it goes too
read -r _ _ gw gh <<<"$(e2e_geometry "$(e2e_note_at 200 300)")"
e2e_hover_until_outer $((200 + gw / 2)) $((300 + gh / 2)) $((200 + gw + 2 + gw / 2)) $((300 + gh / 2))
e2e_keepalive_stop
xdotool mousemove $((200 + gw + 2 + gw / 2)) $((300 + gh / 2)) click 1
e2e_wait_for "the editor on the ghost's note" e2e_editor_open
e2e_wait_for "the ghost's new note" count_notes 3
EDITOR=$(e2e_windows 'Wrenpad Edit' | head -n1)
set -- $(e2e_geometry "$EDITOR")
xdotool mousemove $(($1 + 488)) $(($2 + 28)) click 1
e2e_wait_for "Cancel to close the editor" e2e_no_editor
e2e_wait_for "the ghost's new note to go with Cancel" count_notes 2
note "a ghost's note, then Cancel: no new note"

# --- New opens the editor on a new note
e2e_choose_menu_item 2
e2e_wait_for "the editor on the new note" e2e_editor_open
e2e_wait_for "the new note" count_notes 3
EDITOR=$(e2e_windows 'Wrenpad Edit' | head -n1)
e2e_wait_for "the editor of the new note in front with the keyboard focus" e2e_in_front_with_focus "$EDITOR"
xdotool type --delay 30 "brand new"
click_ok
note "New opened the editor; Ok gave the note its text"

# --- italic from the font dialog: drawn so, kept in data.txt, and drawn so
# again after a restart
set -- $(e2e_geometry "$(e2e_note_at 200 300)")
open_editor 200 300 $3 $4
set -- $(e2e_geometry "$EDITOR")
xdotool mousemove $(($1 + 468)) $(($2 + 92)) click 1
font_dialog() { [ -n "$(e2e_windows 'Select Font')" ]; }
e2e_wait_for "the font dialog" font_dialog
dialog=$(e2e_windows 'Select Font' | head -n1)
e2e_wait_for "the font dialog to have the keyboard" eval '[ "$(xdotool getwindowfocus 2>/dev/null)" = "$dialog" ]'
xdotool key alt+y
xdotool type --delay 30 "Italic"
xdotool key Return
e2e_wait_for "the font dialog to close" eval '! font_dialog'
click_ok
# The note's picture, with nothing over it.
# The note's picture within the ring where the focus mark is drawn: the note
# has the keys after its editor, and has them no longer after a restart.
note_picture() {
  local w; w=$(e2e_note_at 200 300); [ -n "$w" ] || return 1
  set -- $(e2e_geometry "$w")
  e2e_area_pixels $(($1 + 4)) $(($2 + 4)) $(($3 - 8)) $(($4 - 8)) | md5sum
}
xdotool mousemove 900 700
e2e_wait_for "the tool windows to go" e2e_no_outer
italic_size=$(e2e_geometry "$(e2e_note_at 200 300)" | cut -d' ' -f3-)
# Once the screen has settled: a compositing window manager (mutter) fades
# the closed dialogs out over the note.
italic_picture=$(e2e_wait_stable 100 10000 note_picture) || true
note "italic chosen in the font dialog; the note is ${italic_size/ /x}"

e2e_choose_menu_item 7
status=0; e2e_wait_exit || status=$?
[ $status = 0 ] || fail "Exit ended the program with status $status"

data=$(tr -d '\r' <"$E2E_APP/data.txt")
texts=$(sed -n 's/^text=//p' <<<"$data")
grep -qx 'first<br>second line after font and colour' <<<"$texts" || fail "data.txt lacks text=first<br>second line after font and colour: $(cut -c1-80 <<<"$texts")"
! grep -q 'old\|thrown' <<<"$texts" || fail "data.txt still holds the old or the cancelled text: $(cut -c1-80 <<<"$texts")"
grep -qx "X$long" <<<"$texts" || fail "data.txt lacks X and the 10,000 characters: $(awk '{print length($0)": "substr($0, 1, 20)}' <<<"$texts")"
grep -qx 'brand new' <<<"$texts" || fail "data.txt lacks the new note's text: $(cut -c1-80 <<<"$texts")"
[ "$(grep -c . <<<"$texts")" = 3 ] || fail "data.txt holds $(grep -c . <<<"$texts") notes, expected 3"
sections=$(grep -c '^\[[0-9]*\]$' <<<"$data" || true)
[ "$sections" = 3 ] || fail "data.txt holds $sections note sections, expected 3 (none for the cancelled notes): $data"
! grep -qx 'text=' <<<"$data" || fail "data.txt holds a note without text: $data"
section_of_first=$(awk '/^\[/{s = $0} $0 == "text=first<br>second line after font and colour" {print s}' <<<"$data")
awk -v s="$section_of_first" '/^\[/{on = ($0 == s)} on' <<<"$data" | grep -qx 'fontstyle=i' ||
  fail "data.txt lacks fontstyle=i in the italic note's section $section_of_first: $data"
note "data.txt holds the three texts, no cancelled note, and fontstyle=i"

e2e_start_program
e2e_wait_for "the three notes again" count_notes 3
xdotool mousemove 900 700
e2e_wait_for "the italic note at its size" eval '[ "$(e2e_geometry "$(e2e_note_at 200 300)" | cut -d" " -f3-)" = "$italic_size" ]'
looks_as_before() { [ "$(note_picture)" = "$italic_picture" ]; }
e2e_wait_quietly 5000 looks_as_before || fail "the italic note looks different after the restart"
note "after a restart the note is drawn in italic as before"
e2e_choose_menu_item 7
status=0; e2e_wait_exit || status=$?
[ $status = 0 ] || fail "the second Exit ended the program with status $status"
e2e_pass
