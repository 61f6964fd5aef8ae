# One copy per data folder: a later start hands its request to the running
# copy and ends with status 0 (plain start: show all notes; --hide-all,
# --show-all, --new, --quit), a copy that does not answer makes it fail, the
# lock goes with a copy ended by kill -9, two copies started at once leave one,
# copies in different folders run side by side, and --quit with nothing
# running makes nothing. The lock lives in the runtime folder, never in the
# data folder.
source "$(dirname "$0")/lib.sh"

e2e_start_display
e2e_write_crlf "$E2E_TMP/data.txt" \
  "[0]" x=120 y=100 w=178 h=33 color=8454143 alpha=255 fontsize=8 fontname=Tahoma "text=first" aa=0 \
  "[1]" x=400 y=300 w=178 h=33 color=8454016 alpha=255 fontsize=8 fontname=Tahoma "text=second" aa=0
e2e_start_program "$E2E_TMP/data.txt"
notes_shown() { [ "$(e2e_window_count FormHusen)" = "$1" ]; }
e2e_wait_for "the two stored notes" notes_shown 2
copies() { e2e_copies_of "$E2E_APP/wrenpad"; }
[ ! -e "$E2E_APP/wrenpad.lock" ] || fail "a wrenpad.lock in the data folder"
[ "$(e2e_held_locks | wc -l)" = 1 ] || fail "the runtime folder holds no lock while the program runs: $(ls -la "$XDG_RUNTIME_DIR/wrenpad" 2>&1)"

# --- hidden by HideAll, then a plain second start: it ends at once with 0,
# the running copy shows every note, and one process remains
e2e_choose_menu_item 5
e2e_wait_for "HideAll" notes_shown 0
e2e_start_again
[ "$E2E_RC" = 0 ] || fail "a second start ended with status $E2E_RC: $(cat "$E2E_TMP/again.log")"
e2e_wait_for "the running copy to show its notes" notes_shown 2
[ "$(copies)" = 1 ] || fail "$(copies) copies run on one folder"
kill -0 "$WRENPAD_PID" || fail "the first copy has gone"
note "a plain second start showed the hidden notes in the running copy and ended"

# --- --hide-all and --show-all go to the running copy
e2e_start_again --hide-all
[ "$E2E_RC" = 0 ] || fail "--hide-all ended with status $E2E_RC"
e2e_wait_for "--hide-all to hide the notes" notes_shown 0
e2e_start_again --show-all
[ "$E2E_RC" = 0 ] || fail "--show-all ended with status $E2E_RC"
e2e_wait_for "--show-all to show the notes" notes_shown 2
note "--hide-all and --show-all reached the running copy"

# --- --new opens the editor in the running copy, on a new note
e2e_start_again --new
[ "$E2E_RC" = 0 ] || fail "--new ended with status $E2E_RC"
e2e_wait_for "the editor of the running copy" e2e_editor_open
notes_shown 3 || fail "--new: $(e2e_window_count FormHusen) notes shown, expected 3"
# New is refused while the editor is open, as from the menu
e2e_start_again --new
[ "$E2E_RC" = 0 ] || fail "--new with the editor open ended with status $E2E_RC"
sleep 0.5
notes_shown 3 || fail "--new with the editor open made a note"
[ "$(e2e_window_count 'Wrenpad Edit')" = 1 ] || fail "a second editor opened"
# (written and taken with Ok, the new note stays: three from here on)
e2e_write_new_note "from --new"
note "--new opened the editor in the running copy; a second --new meanwhile did nothing"

# --- a copy that holds the lock but does not answer: the later start fails
kill -STOP "$WRENPAD_PID"
e2e_start_again
kill -CONT "$WRENPAD_PID"
[ "$E2E_RC" = 1 ] || fail "a start beside a stopped copy ended with status $E2E_RC: $(cat "$E2E_TMP/again.log")"
[ "$(wc -l <"$E2E_TMP/again.log")" = 1 ] || fail "more than one line: $(cat "$E2E_TMP/again.log")"
grep -q "process $WRENPAD_PID.*does not answer" "$E2E_TMP/again.log" || fail "unclear: $(cat "$E2E_TMP/again.log")"
note "beside a stopped copy: $(cat "$E2E_TMP/again.log")"

# --- --quit ends the running copy through its exit path, which saves
e2e_start_again --quit
[ "$E2E_RC" = 0 ] || fail "--quit ended with status $E2E_RC"
status=0; e2e_wait_exit || status=$?
[ $status = 0 ] || fail "the running copy ended with status $status after --quit"
grep -q "text=second" "$E2E_APP/data.txt" || fail "data.txt lost a note: $(cat "$E2E_APP/data.txt")"
[ -z "$(e2e_held_locks)" ] || fail "a lock still held after an orderly exit"
e2e_start_again --quit
[ "$E2E_RC" = 0 ] || fail "--quit with nothing running ended with status $E2E_RC"
grep -q "no copy is running" "$E2E_TMP/again.log" || fail "--quit with nothing running said: $(cat "$E2E_TMP/again.log")"
# ... and makes nothing: no data folder, no runtime folder, no lock
before=$(cd "$E2E_TMP" && find . | sort)
E2E_RC=0
XDG_RUNTIME_DIR="$E2E_TMP/nosession" TMPDIR="$E2E_TMP" "$E2E_APP/wrenpad" --quit --data-dir "$E2E_TMP/no notes yet" \
  >"$E2E_TMP/again.log" 2>&1 || E2E_RC=$?
after=$(cd "$E2E_TMP" && find . | grep -v '^./again.log$' | sort)
[ "$E2E_RC" = 0 ] || fail "--quit on a folder that does not exist ended with status $E2E_RC"
[ "$after" = "$(grep -v '^./again.log$' <<<"$before")" ] || fail "--quit with nothing running made: $(diff <(echo "$before") <(echo "$after") | grep '^>' | tr '\n' ' ')"
[ ! -e "$E2E_TMP/no notes yet" ] || fail "--quit made the data folder"
note "--quit ended the running copy, which saved; with nothing running it says so and makes nothing"

# --- kill -9 leaves the lock behind; the next start takes it over
e2e_start_program
e2e_wait_for "the notes" notes_shown 3
kill -9 "$WRENPAD_PID"
wait "$WRENPAD_PID" 2>/dev/null || true
WRENPAD_PID=""
[ -z "$(e2e_held_locks)" ] || fail "the lock outlived a copy ended by kill -9"
e2e_start_program
e2e_wait_for "the notes after kill -9" notes_shown 3
note "the lock went with the copy ended by kill -9, and the next start ran"
e2e_start_again --quit
e2e_wait_exit || fail "the program ended with status $?"

# --- two copies started at once on one folder: one runs, the other hands over
"$E2E_APP/wrenpad" >>"$E2E_TMP/wrenpad.log" 2>&1 &
first=$!
"$E2E_APP/wrenpad" >>"$E2E_TMP/wrenpad.log" 2>&1 &
second=$!
one_left() { [ "$(copies)" = 1 ] && ! { kill -0 $first 2>/dev/null && kill -0 $second 2>/dev/null; }; }
e2e_wait_for "one of two copies started at once to end" one_left
if kill -0 $first 2>/dev/null; then WRENPAD_PID=$first; ended=$second; else WRENPAD_PID=$second; ended=$first; fi
status=0; wait $ended || status=$?
[ $status = 0 ] || fail "of two copies started at once, the one that ended did so with status $status"
e2e_wait_for "the notes of the copy that runs" notes_shown 3
sleep 1
[ "$(copies)" = 1 ] || fail "$(copies) copies run after two started at once"
note "of two copies started at once one runs and the other ended with 0"

# --- a copy in another folder runs beside it
mkdir -p "$E2E_TMP/other"
cp "$E2E_APP/wrenpad" "$E2E_TMP/other/"
"$E2E_TMP/other/wrenpad" >>"$E2E_TMP/wrenpad.log" 2>&1 &
other=$!
E2E_PIDS+=($other)
sleep 2
kill -0 $other 2>/dev/null || fail "a copy in another folder did not keep running"
[ "$(e2e_held_locks | wc -l)" = 2 ] || fail "not two locks held for two folders: $(e2e_held_locks)"
E2E_PROGRAM="$E2E_TMP/other/wrenpad" e2e_start_again --quit
[ "$E2E_RC" = 0 ] || fail "--quit to the other copy ended with status $E2E_RC"
status=0; wait $other || status=$?
[ $status = 0 ] || fail "the other copy ended with status $status"
kill -0 "$WRENPAD_PID" || fail "--quit in another folder ended this copy too"
note "a copy in another folder ran beside this one and --quit there ended only that one"

# --- --data-dir=~/notes (the shell leaves a "~" after "=" alone): the folder
# in the home folder; that copy's tray icon names its folder in its tooltip
home="$E2E_TMP/home"
mkdir -p "$home"
HOME=$home "$E2E_APP/wrenpad" --data-dir=~/notes >>"$E2E_TMP/wrenpad.log" 2>&1 &
chosen=$!
E2E_PIDS+=($chosen)
folder_taken() { [ -d "$home/notes" ] && [ "$(e2e_held_locks | wc -l)" = 2 ]; }
e2e_wait_for "the copy on ~/notes to take its folder" folder_taken
[ ! -e "$E2E_APP/~" ] && [ ! -e "$home/~" ] || fail "--data-dir=~/notes made a folder named ~"
first_pid=$WRENPAD_PID
WRENPAD_PID=$chosen
e2e_wait_for "the tray icon of the copy on ~/notes" e2e_tray_icon_present
# The tray lays its icons out again as one comes: where it has settled.
icon_settled() {
  local before; before=$(e2e_geometry "$(e2e_tray_icon_window)")
  sleep 0.3
  [ "$before" = "$(e2e_geometry "$(e2e_tray_icon_window)")" ]
}
e2e_wait_for "the tray icons to settle" icon_settled
read -r ix iy iw ih <<<"$(e2e_geometry "$(e2e_tray_icon_window)")"
xdotool mousemove 500 500 sleep 0.2 mousemove $((ix + iw / 2)) $((iy + ih / 2))
tooltip_window() {
  local w
  for w in $(e2e_search --onlyvisible --pid "$chosen"); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q TOOLTIP && { echo "$w"; return 0; }
  done
  return 1
}
e2e_wait_for "the tooltip of the copy on ~/notes" tooltip_window >/dev/null
read -r _ _ tw th <<<"$(e2e_geometry "$(tooltip_window)")"
[ "$th" -ge 30 ] || fail "the tooltip of the copy on ~/notes is ${tw}x$th: one line, without the folder"
WRENPAD_PID=$first_pid
HOME=$home E2E_PROGRAM="$E2E_APP/wrenpad" e2e_start_again --data-dir=~/notes --quit
[ "$E2E_RC" = 0 ] || fail "--quit to the copy on ~/notes ended with status $E2E_RC"
status=0; wait $chosen || status=$?
[ $status = 0 ] || fail "the copy on ~/notes ended with status $status"
note "--data-dir=~/notes used the home folder's notes; its tooltip has a second line (${tw}x$th)"

e2e_start_again --quit
status=0; e2e_wait_exit || status=$?
[ $status = 0 ] || fail "the program ended with status $status"
e2e_pass
