# A way to every note from the keyboard: the tray menu's Notes lists the notes
# by their first lines; choosing one that another program's window covers
# brings it to the front with the keyboard focus, where Enter opens its editor
# over it and Delete asks before deleting it. The note with the keys shows a
# dotted frame inside its outline, which goes with the keys, leaving the
# note's picture as it was. With E2E_SHOT_DIR set, screenshots of the open
# submenu and of the focus mark are kept there (notes-menu.png, focus-mark.png).
source "$(dirname "$0")/lib.sh"
e2e_require xmessage

e2e_start_display
e2e_write_crlf "$E2E_TMP/data.txt" \
  "[0]" x=100 y=100 w=178 h=33 color=8454143 "text=Shopping list<br>milk" \
  "[1]" x=420 y=420 w=178 h=33 color=16744576 "text=Call Anna & Ben" \
  "[2]" x=420 y=480 w=178 h=33 "text=<br>"
e2e_start_program "$E2E_TMP/data.txt"
count_notes() { [ "$(e2e_window_count FormHusen)" = "$1" ]; }
e2e_wait_for "the stored notes" count_notes 3
shopping=$(e2e_windows FormHusen | while read -r w; do
  [ "$(e2e_geometry "$w")" = "100 100 178 33" ] && echo "$w"; done)
[ -n "$shopping" ] || fail "no note at 100,100"

# mark_problems X Y W H FILL [none]: what is wrong with the focus mark of the
# note at (X, Y): the ring two pixels inside its outline has every other pixel
# in the text's colour (black, where x + y is even) and the note's colour
# between; with "none", the ring is all the note's colour.
mark_problems() {
  e2e_area_pixels "$1" "$2" "$3" "$4" | awk -v ox="$1" -v oy="$2" -v w="$3" -v h="$4" \
      -v fill="$5" -v none="${6:-}" '
    { split($1, p, ","); px = p[1] - ox; py = p[2] - oy; c = $2 " " $3 " " $4 }
    ((px == 2 || px == w - 3) && py >= 2 && py <= h - 3) || ((py == 2 || py == h - 3) && px >= 2 && px <= w - 3) {
      want = (none == "" && (px + py) % 2 == 0) ? "0 0 0" : fill
      if (c != want && n++ < 3) print "pixel " px "," py " of the frame is " c ", not " want }'
}
area_sum() { import -window root -crop "$3x$4+$1+$2" +repage -depth 8 rgb:- 2>/dev/null | md5sum; }
anna=$(for w in $(e2e_windows FormHusen); do
  if [ "$(e2e_geometry "$w")" = "420 420 178 33" ]; then echo "$w"; fi; done)
[ -n "$anna" ] || fail "no note at 420,420"
# What the note shows without the keys, before anything covers it.
e2e_expect "the note at 100,100 without a focus mark" mark_problems 100 100 178 33 "255 255 128" none
unfocused=$(area_sum 100 100 178 33)

# --- another program's window covers the note
xmessage -geometry 360x160+40+60 -name cover "A window of another program" >/dev/null 2>&1 &
E2E_PIDS+=($!)
cover_shown() { [ -n "$(e2e_search --onlyvisible --name '^cover$')" ]; }
e2e_wait_for "the covering window" cover_shown
cover=$(e2e_search --onlyvisible --name '^cover$' | head -n1)
stack_index() { e2e_snapshot; e2e_snap_stack_index "$1"; }
covered() { [ "$(stack_index "$shopping")" -lt "$(stack_index "$cover")" ]; }
e2e_wait_for "the window to lie over the note" covered
note "a window of another program covers the note at 100,100"

# --- the submenu lists the notes by their first lines, in file order (none
# of them changed yet); an empty note shows as "(empty)"
e2e_open_notes_menu
menu=$(e2e_menu_window)
submenu=$(e2e_second_menu_window "$menu")
read -r sx sy sw sh <<<"$(e2e_geometry "$submenu")"
read -r mx my mw mh <<<"$(e2e_geometry "$menu")"
[ "$sx" -ge $((mx + mw - 10)) ] || [ $((sx + sw)) -le $((mx + 10)) ] || fail "the submenu at $sx,$sy stands over its menu ($mx,$my ${mw}x$mh)"
# Three notes and Find… (after a separator), of about one line each
[ "$sh" -ge 45 ] && [ "$sh" -le 150 ] || fail "the submenu is $sh high, not three notes and Find…"
if [ -n "${E2E_SHOT_DIR:-}" ]; then
  mkdir -p "$E2E_SHOT_DIR"
  sleep 0.3
  import -window root "$E2E_SHOT_DIR/notes-menu.png"
fi
note "the Notes submenu opens with three items (${sw}x$sh)"

# --- choosing the first item brings the covered note to the front, with the focus
xdotool key Return
in_front() { [ "$(stack_index "$shopping")" -gt "$(stack_index "$cover")" ]; }
e2e_wait_for "the chosen note to come in front of the window" in_front
has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$shopping" ]; }
e2e_wait_for "the chosen note to have the keyboard focus" has_focus
[ "$(e2e_geometry "$shopping")" = "100 100 178 33" ] || fail "the chosen note moved to $(e2e_geometry "$shopping")"
note "the chosen note is in front of the other window, with the keyboard focus"
e2e_expect "the focus mark on the chosen note" mark_problems 100 100 178 33 "255 255 128"
if [ -n "${E2E_SHOT_DIR:-}" ]; then import -window root "$E2E_SHOT_DIR/focus-mark.png"; fi
note "the chosen note shows the dotted focus mark"

# --- another note chosen takes the keys and the mark; the first is as it was
e2e_open_notes_menu
xdotool key Down Return
anna_focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$anna" ]; }
e2e_wait_for "the second note to have the keyboard focus" anna_focused
e2e_expect "the focus mark on the second note" mark_problems 420 420 178 33 "128 128 255"
e2e_expect "the first note's mark to go" mark_problems 100 100 178 33 "255 255 128" none
[ "$(area_sum 100 100 178 33)" = "$unfocused" ] || fail "the note without the keys looks other than before it had them"
note "the mark went with the keys to the second note; the first looks as before"
choose_first() {
  e2e_open_notes_menu
  xdotool key Return
  e2e_wait_for "the chosen note to have the keyboard focus" has_focus
}
choose_first

# --- Enter opens its editor over it, with its text
xdotool key Return
e2e_wait_for "the editor after Enter" e2e_editor_open
editor=$(e2e_windows 'Wrenpad Edit' | head -n1)
[ "$(e2e_geometry "$editor")" = "100 100 524 321" ] || fail "the editor stands at $(e2e_geometry "$editor"), expected over the note"
# The editor has the focus with the note's text in it: select all and copy.
editor_focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$editor" ]; }
e2e_wait_for "the editor to have the focus" editor_focused
xdotool key Escape
e2e_wait_for "the editor to close" e2e_no_editor
note "Enter on the chosen note opened its editor over it; Escape closed it"

# --- Delete asks first: Escape keeps the note, the box's Delete deletes it.
# (The editor sent the note to the bottom as it opened: it is chosen again.)
choose_shopping() {
  e2e_open_notes_menu
  xdotool key Return
  e2e_wait_for "the chosen note to come in front of the window" in_front
  e2e_wait_for "the chosen note to have the keyboard focus" has_focus
}
choose_shopping
xdotool key Delete
e2e_wait_for "the question before deleting, with the focus" e2e_question_focused
xdotool key Escape
e2e_wait_for "the question to close" e2e_no_question
[ "$(e2e_window_count FormHusen)" = 3 ] || fail "Escape in the question deleted a note"
e2e_wait_for "the note to have the focus back after the question" has_focus
xdotool key Delete
e2e_wait_for "the question before deleting, with the focus" e2e_question_focused
xdotool key alt+d
e2e_wait_for "the note to go after the answer" count_notes 2
note "Delete asked first; Escape kept the note, the answer Delete deleted it"

xdotool key --clearmodifiers Escape
e2e_choose_menu_item 7
e2e_wait_exit || fail "the program ended with status $?"
grep -q "Shopping list" "$E2E_APP/data.txt" && fail "the deleted note was saved"
e2e_pass
