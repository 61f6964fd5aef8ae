# A note that another program brings (a sync service renaming a new data.txt
# into place) appears without disturbing what the user is doing: the tray
# menu stays open and keeps the keyboard, the keyboard focus and the active
# window stay where they were, and the new note's window comes up below the
# windows in use (another program's window, the Settings dialog, the editor).
# The keys typed next go where the user was typing, never to a note.
source "$(dirname "$0")/lib.sh"
e2e_require xmessage inotifywait

e2e_start_display --no-strut

e2e_note_section 0 aaaa 200 300 first >"$E2E_TMP/data.txt"
e2e_note_section 1 bbbb 500 300 second >>"$E2E_TMP/data.txt"
e2e_start_program "$E2E_TMP/data.txt"
data="$E2E_APP/data.txt"

note_shown_at() { [ -n "$(e2e_note_at "$1" "$2")" ]; }
e2e_wait_for "the note at 200,300" note_shown_at 200 300
e2e_wait_for "the note at 500,300" note_shown_at 500 300
focus() { xdotool getwindowfocus 2>/dev/null || true; }
active() { xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | sed 's/.*# //'; }
stored_text() { tr -d '\r' <"$data" | awk -v id="$1" '/^\[/{if (found) exit; t = ""} index($0, "text=") == 1 {t = substr($0, 6)} $0 == "id=" id {found = 1} END {if (found) print t}'; }
stack_index() { e2e_snapshot; e2e_snap_stack_index "$1"; }
# below LOWER UPPER: prints what is wrong unless window LOWER stands below UPPER.
below() {
  local lower upper
  lower=$(stack_index "$1") upper=$(stack_index "$2")
  [ -n "$lower" ] && [ -n "$upper" ] && [ "$lower" -lt "$upper" ] ||
    echo "window $1 stands at $lower in the stack, $2 at $upper: $(e2e_stacking)"
}

# --- the tray menu is open over another program's window, which has the focus
xmessage -geometry 300x120+40+520 -default okay -name work "Another program, in use" >/dev/null 2>&1 &
work_pid=$!
E2E_PIDS+=($work_pid)
work_shown() { [ -n "$(e2e_search --onlyvisible --name '^work$')" ]; }
e2e_wait_for "the other program's window" work_shown
work=$(e2e_search --onlyvisible --name '^work$' | head -n1)
work_focused() { [ "$(focus)" = "$work" ]; }
e2e_wait_for "the other program's window to have the focus" work_focused
e2e_open_tray_menu
menu=$(e2e_menu_window)
focus_before=$(focus) active_before=$(active)

{ e2e_note_section 0 aaaa 200 300 "first, changed there" 8454143; e2e_note_section 1 bbbb 500 300 second; e2e_note_section 2 cccc 200 450 "new from there"; } | e2e_replace_file "$data"
e2e_wait_for "the new note's window" note_shown_at 200 450
arrived=$(e2e_note_at 200 450)
pixel_is() { [ "$(e2e_pixel 205 305)" = "$1" ] || echo "the changed note shows $(e2e_pixel 205 305), not $1"; }
e2e_expect "the changed note recoloured" pixel_is "255 255 128"
[ "$(e2e_menu_window)" = "$menu" ] || fail "the tray menu closed as the note came (now: '$(e2e_menu_window)')"
[ "$(focus)" = "$focus_before" ] || fail "the keyboard focus moved from $focus_before to $(focus) as the note came"
[ "$(active)" = "$active_before" ] || fail "the active window changed from $active_before to $(active) as the note came"
problem=$(below "$arrived" "$work")
[ -z "$problem" ] || fail "the new note came up over the window in use: $problem"
note "a note arrived while the tray menu was open: the menu stayed, the focus and the active window too, the note below the window in use"

# The menu still has the keyboard: Escape closes it; the next Return goes to
# the window the user was in (its default button ends it), not to a note.
xdotool key Escape
menu_closed() { [ -z "$(e2e_menu_window)" ]; }
e2e_wait_for "Escape to close the tray menu" menu_closed
e2e_wait_for "the focus back in the other program's window" work_focused
xdotool key Return
work_ended() { ! kill -0 "$work_pid" 2>/dev/null; }
e2e_wait_for "Return to reach the other program's window" work_ended
e2e_no_editor || fail "a note's editor opened"
[ "$(stored_text aaaa)" = "first, changed there" ] && [ "$(stored_text cccc)" = "new from there" ] ||
  fail "the notes' texts changed: $(tr -d '\r' <"$data" | grep '^text=' | tr '\n' ' ')"
note "Escape closed the menu; Return went to the other program's window; no editor, no text replaced"

# --- the Settings dialog is open, with the focus
settings_window() { e2e_windows Settings | head -n1; }
settings_open() { [ -n "$(settings_window)" ]; }
e2e_choose_menu_item 1
e2e_wait_for "the Settings dialog" settings_open
settings=$(settings_window)
settings_focused() { [ "$(focus)" = "$settings" ]; }
e2e_wait_for "the Settings dialog to have the focus" settings_focused
active_before=$(active)
{ e2e_note_section 0 aaaa 200 300 "first, changed there" 8454143; e2e_note_section 1 bbbb 500 300 second; e2e_note_section 2 cccc 200 450 "new from there"; e2e_note_section 3 dddd 60 140 "behind the dialog"; } | e2e_replace_file "$data"
e2e_wait_for "the note that came during Settings" note_shown_at 60 140
arrived=$(e2e_note_at 60 140)
settings_focused || fail "the focus moved from the Settings dialog to $(focus) as the note came"
[ "$(active)" = "$active_before" ] || fail "the active window changed from $active_before to $(active) as the note came"
problem=$(below "$arrived" "$settings")
[ -z "$problem" ] || fail "the new note came up over the Settings dialog: $problem"
xdotool key Escape
no_settings() { [ -z "$(settings_window)" ]; }
e2e_wait_for "Escape to close the Settings dialog" no_settings
note "a note arrived while Settings was open: the dialog kept the focus and stayed above the note"

# --- the editor is open on a note, and the user types
e2e_open_editor 589 316
editor=$E2E_EDITOR
editor_focused() { [ "$(focus)" = "$editor" ]; }
e2e_wait_for "the editor to have the focus" editor_focused
# The program's read of the new file: the change has reached it.
inotifywait -q -m -e close_nowrite --format %f "$E2E_APP" >"$E2E_TMP/reads" 2>/dev/null &
watch_pid=$!
E2E_PIDS+=($watch_pid)
watching() { [ -n "$(find /proc/$watch_pid/fdinfo -type f -exec grep -l inotify {} + 2>/dev/null)" ]; }
e2e_wait_for "the watch on the folder" watching
{ e2e_note_section 0 aaaa 200 300 "first, changed there" 8454143; e2e_note_section 1 bbbb 500 300 second; e2e_note_section 2 cccc 200 450 "new from there"; e2e_note_section 3 dddd 60 140 "behind the dialog"; e2e_note_section 4 eeee 700 600 "while editing"; } | e2e_replace_file "$data"
read_by_program() { grep -qx data.txt "$E2E_TMP/reads"; }
e2e_wait_for "the program to read the new data.txt" read_by_program
kill "$watch_pid" 2>/dev/null || true
editor_focused || fail "the focus moved from the editor to $(focus) as the note came"
xdotool key ctrl+End
xdotool type --delay 30 " typed on"
# The editor's change and the other program's are merged once the editor
# closes; a note shown before then stands below it.
if [ -n "$(e2e_note_at 700 600)" ]; then
  problem=$(below "$(e2e_note_at 700 600)" "$editor")
  [ -z "$problem" ] || fail "the new note came up over the editor: $problem"
fi
e2e_editor_ok "$editor"
e2e_wait_for "the editor to close" e2e_no_editor
e2e_wait_for "the note that came during the edit" note_shown_at 700 600
typed() { [ "$(stored_text bbbb)" = "second typed on" ] || echo "note bbbb stored as '$(stored_text bbbb)'"; }
e2e_expect "the typed text in data.txt" typed
[ "$(stored_text eeee)" = "while editing" ] || fail "the note that came during the edit is stored as '$(stored_text eeee)'"
note "a note arrived while the editor was open: the typing stayed in the editor, and both are kept"

e2e_choose_menu_item 7
e2e_wait_exit || fail "Exit ended the program with status $?"
e2e_pass
