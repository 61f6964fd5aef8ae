# A way to every note, also on another workspace: with "Show notes on every
# workspace" off, a note that lives on workspace 2, picked in the Notes menu
# from workspace 1, comes to workspace 1 with the keyboard focus (F2 edits
# it). The Notes menu always ends in Find…: a word of a note's third line
# lists that note by its title and that line, as a screen reader reads the
# list; a word no note holds says so and disables Show; a note picked in the
# list comes from its workspace too, also when it is hidden there, and so
# does a note deleted there and brought back from the Notes menu's Deleted. At a scale of 2 the list reads
# the same.
# With E2E_SHOT_DIR set, screenshots of Find… are kept there.
source "$(dirname "$0")/lib.sh"
e2e_require dbus-daemon /usr/libexec/at-spi-bus-launcher
A11Y="/usr/bin/python3 $(dirname "$0")/a11y_names.py"

E2E_SCREEN=2048x1536 e2e_start_display
e2e_start_session_bus
$A11Y --start || fail "the accessibility bus (at-spi2-core) did not start"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
e2e_write_crlf "$E2E_TMP/data.txt" \
  "[0]" x=100 y=100 w=178 h=47 color=8454143 "text=Shopping list<br>milk and eggs<br>a walrus for the zoo" \
  "[1]" x=420 y=420 w=178 h=33 color=16744576 "text=Call Anna" \
  "[2]" x=700 y=200 w=178 h=33 color=16744576 "text=Old recipe"
e2e_write_crlf "$E2E_TMP/wrenpad.ini" "[Settings]" AllWorkspaces=0
shot() {
  [ -n "${E2E_SHOT_DIR:-}" ] || return 0
  mkdir -p "$E2E_SHOT_DIR"
  sleep 0.3
  import -window root "$E2E_SHOT_DIR/$1.png"
}

shown_notes() { [ "$(e2e_window_count FormHusen)" = "$1" ]; }
# The note window (mapped or not) standing at "x y".
note_at() {
  local w
  for w in $(e2e_search --all --pid "$WRENPAD_PID" --name '^FormHusen$'); do
    set -- "$1" "$2" $(e2e_geometry "$w" 2>/dev/null)
    [ "$3 $4" = "$1 $2" ] && { echo "$w"; return 0; }
  done
}
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
# Comes to workspace 1 (0 here) and has the focus, the workspace still in view.
came_here() {
  [ "$(e2e_workspace_of "$1")" = 0 ] || { echo "on workspace $(e2e_workspace_of "$1")"; return; }
  [ "$(e2e_workspace_in_view)" = 0 ] || { echo "workspace $(e2e_workspace_in_view) came into view instead"; return; }
  [ -n "$(e2e_search --onlyvisible --pid "$WRENPAD_PID" --name '^FormHusen$' | grep -x "$1")" ] || { echo "not mapped"; return; }
  focused "$1" || echo "without the keyboard focus (it is on $(xdotool getwindowfocus 2>/dev/null))"
}
chooser() { e2e_windows Notes | head -n1; }
chooser_open() { [ -n "$(chooser)" ]; }
# What a screen reader reads of the list and the Show button of Find…
list_reads() {
  local got; got=$($A11Y --items "$WRENPAD_PID" 2>/dev/null | grep -v -e $'\tCancel\t')
  [ "$got" = "$1" ] || echo "the list reads: $(tr '\t\n' '|;' <<<"$got")"
}
open_find() {
  e2e_open_notes_menu
  xdotool key f
  e2e_wait_for "the list of notes" chooser_open
  local c; c=$(chooser)
  e2e_wait_for "the search line to have the focus" focused "$c"
}
search_for() {
  xdotool key ctrl+a BackSpace
  xdotool type --delay 30 "$1"
}

# --- started on workspace 2 with the switch off: the notes live there
e2e_go_to_workspace 1
e2e_start_program "$E2E_TMP/data.txt" "$E2E_TMP/wrenpad.ini"
e2e_wait_for "the stored notes on workspace 2" shown_notes 3
shopping=$(note_at 100 100)
anna=$(note_at 420 420)
[ -n "$shopping" ] && [ -n "$anna" ] || fail "the notes are not at their places"
[ "$(e2e_workspace_of "$shopping")" = 1 ] || fail "the note is on workspace $(e2e_workspace_of "$shopping")"
e2e_go_to_workspace 0
e2e_wait_for "no note on workspace 1" shown_notes 0

# --- picked in the Notes menu on workspace 1: it comes here, with the focus
e2e_open_notes_menu
xdotool key Return
e2e_expect "the note picked in the menu to come to workspace 1" came_here "$shopping"
[ "$(e2e_geometry "$shopping")" = "100 100 178 47" ] || fail "the note moved to $(e2e_geometry "$shopping")"
xdotool key F2
e2e_wait_for "F2 to open the editor on the note brought here" e2e_editor_open
xdotool key Escape
e2e_wait_for "the editor to close" e2e_no_editor
note "a note of workspace 2 picked in the Notes menu came to workspace 1 with the focus; F2 edited it"

# --- Find…: a word of the third line lists the note by its title and that line
open_find
search_for walrus
e2e_expect "the list to show the line found by" list_reads \
  $'list item\tShopping list \u2014 a walrus for the zoo\npush button\tShow\tenabled'
shot reach-find
note "Find…: 'walrus' lists \"Shopping list — a walrus for the zoo\""

# --- a word no note holds: the list says so, Show is disabled, Enter chooses nothing
search_for zebra
e2e_expect "the list to say that no note holds it" list_reads \
  $'list item\tNo note holds \u201Czebra\u201D\npush button\tShow\tdisabled'
xdotool key Return
sleep 0.3
chooser_open || fail "Enter with nothing found closed the list"
shot reach-find-nothing
note "Find…: 'zebra' says \"No note holds “zebra”\" and Show is disabled"

# --- a note of workspace 2 picked in the list comes here too
search_for anna
e2e_expect "the list to show Call Anna" list_reads $'list item\tCall Anna\npush button\tShow\tenabled'
xdotool key Return
e2e_wait_for "the list to close" eval '! chooser_open'
e2e_expect "the note picked in the list to come to workspace 1" came_here "$anna"
note "a note of workspace 2 picked in Find… came to workspace 1 with the focus"

# --- deleted on workspace 2, brought back from Deleted on workspace 1: it comes here
recipe=$(note_at 700 200)
e2e_go_to_workspace 1
open_find
search_for recipe
xdotool key Return
e2e_wait_for "the note picked to have the focus" focused "$recipe"
xdotool key Delete
e2e_wait_for "the question before deleting" e2e_question_focused
xdotool key alt+d
e2e_wait_for "the note to go" shown_notes 0
e2e_go_to_workspace 0
e2e_open_notes_menu
xdotool key d Return
e2e_expect "the note brought back from Deleted to come to workspace 1" came_here "$recipe"
note "deleted on workspace 2, brought back from Deleted on workspace 1: it came to workspace 1 with the focus"

# --- hidden (HideAll) while it lives on workspace 2, then picked on workspace 1
e2e_go_to_workspace 1
open_find
search_for recipe
xdotool key Return
on_two() { [ "$(e2e_workspace_of "$recipe")" = 1 ] && focused "$recipe"; }
e2e_wait_for "the note picked on workspace 2 to come there" on_two
e2e_choose_menu_item 5
e2e_wait_for "HideAll" shown_notes 0
e2e_go_to_workspace 0
open_find
search_for recipe
xdotool key Return
e2e_expect "the hidden note of workspace 2 picked in Find… to come to workspace 1" came_here "$recipe"
note "hidden on workspace 2 and picked on workspace 1: it came to workspace 1 with the focus"

e2e_choose_menu_item 7
e2e_wait_exit || fail "Exit ended the program with status $?"
tr -d '\r' <"$E2E_APP/data.txt" | grep -qx 'text=Shopping list<br>milk and eggs<br>a walrus for the zoo' || fail "data.txt lost the note: $(cat "$E2E_APP/data.txt")"

# --- at a scale of 2 (Xft.dpi 192) the list reads the same
printf 'Xft.dpi: 192\n' >"$E2E_TMP/dpi"
xrdb -nocpp -merge "$E2E_TMP/dpi"
export QT_ENABLE_HIGHDPI_SCALING=1
e2e_start_program
e2e_wait_for "the notes" shown_notes 3
open_find
search_for walrus
e2e_expect "the list at scale 2" list_reads \
  $'list item\tShopping list \u2014 a walrus for the zoo\npush button\tShow\tenabled'
shot reach-find-scale2
search_for zebra
e2e_expect "nothing found at scale 2" list_reads \
  $'list item\tNo note holds \u201Czebra\u201D\npush button\tShow\tdisabled'
shot reach-find-nothing-scale2
xdotool key Escape
e2e_wait_for "the list to close" eval '! chooser_open'
note "at scale 2 Find… lists the same"
e2e_choose_menu_item 7
e2e_wait_exit || fail "Exit ended the program with status $?"
e2e_pass
