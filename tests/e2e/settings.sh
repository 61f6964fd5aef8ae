# The Settings dialog: a new grid size taken with Enter moves every note onto
# the new grid at once and is kept in wrenpad.ini; Escape leaves everything as
# it was. "Keep notes above other windows": off, a window of another program
# that is raised covers the note; ticked, the note is marked above at once
# (_NET_WM_STATE_ABOVE) and stays above such a window, with its tool windows
# above it and its editor above both; kept in wrenpad.ini, marked from the
# start, and turned off again by a change of the file from outside. A new
# margin (HusenSpace), set in Settings or in wrenpad.ini by another program,
# fits every note to its text again, so that no text is cut; a note stored
# smaller than its text is shown as stored until then. With E2E_SHOT_DIR set,
# screenshots are kept there.
source "$(dirname "$0")/lib.sh"
e2e_require xmessage

e2e_start_display
e2e_write_crlf "$E2E_TMP/data.txt" \
  "[0]" x=203 y=307 w=178 h=33 color=8454143 alpha=255 fontsize=8 fontname=Tahoma "text=on the grid" aa=0 \
  "[1]" x=400 y=500 w=100 h=20 color=8454143 alpha=255 fontsize=8 fontname=Tahoma "text=a line longer than its note<br>and a second one" aa=0
e2e_write_crlf "$E2E_TMP/wrenpad.ini" "[Settings]" HusenSpace=7 BorderWidth=8 EnableGrid=1 GridSize=1 Lock=0
e2e_start_program "$E2E_TMP/data.txt" "$E2E_TMP/wrenpad.ini"
window_at() {
  local w
  for w in $(e2e_windows FormHusen); do
    case $(e2e_geometry "$w") in "$1 $2 "*) echo "$w"; return 0 ;; esac
  done
  return 1
}
e2e_wait_for "the note at 203,307" window_at 203 307
e2e_wait_for "the note at 400,500" window_at 400 500
first=$(window_at 203 307) second=$(window_at 400 500)
note_geometry() { e2e_geometry "$first"; }
note_at() { [ "$(note_geometry)" = "$1 $2 178 33" ]; }
[ "$(e2e_geometry "$second")" = "400 500 100 20" ] || fail "the note stored at 100x20 shows as $(e2e_geometry "$second")"
note "a note stored smaller than its text is shown at its stored size"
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
# Puts the keyboard in the HusenSpace field with a click.
click_husen_space() {
  set -- $DLG
  xdotool mousemove $(($1 + 24 + 56)) $(($2 + 56 + 10)) click 1
  sleep 0.2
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
click_husen_space
xdotool key ctrl+a
xdotool type --delay 30 "31"
xdotool key Escape
e2e_wait_for "Escape to close Settings" no_settings
sleep 0.3
note_at 200 300 || fail "the note moved after Escape: $(note_geometry)"
[ "$(e2e_geometry "$second")" = "400 500 100 20" ] || fail "the second note changed after Escape: $(e2e_geometry "$second")"
ini_has() { tr -d '\r' <"$E2E_APP/wrenpad.ini" | grep -qx "$1"; }
e2e_wait_for "wrenpad.ini to hold GridSize=25" ini_has GridSize=25
ini_has HusenSpace=7 || fail "wrenpad.ini lost HusenSpace=7 after Escape: $(cat "$E2E_APP/wrenpad.ini")"
note "Escape closed Settings"

# --- Keep notes above other windows
note_id=$first
# Two windows of another program over the note: raising the one, then seeing
# it above the other, tells that the window manager has carried out the raise.
for name in cover other; do
  xmessage -geometry 400x200+100+250 -name "$name" "A window of another program" >/dev/null 2>&1 &
  E2E_PIDS+=($!)
done
window_named() { e2e_search --onlyvisible --name "^$1\$" | head -n1; }
both_shown() { [ -n "$(window_named cover)" ] && [ -n "$(window_named other)" ]; }
e2e_wait_for "the two windows of another program" both_shown
cover=$(window_named cover) other=$(window_named other)
stack_index() { e2e_snap_stack_index "$1"; }
# Raises the cover and waits until it stands above the other window.
raise_cover() {
  local try
  for try in 1 2 3; do
    xdotool windowraise "$other"; sleep 0.1; xdotool windowraise "$cover"
    raised() { e2e_snapshot; [ "$(stack_index "$cover")" -gt "$(stack_index "$other")" ]; }
    local deadline=$(($(e2e_now_ms) + 3000))
    while [ "$(e2e_now_ms)" -lt "$deadline" ]; do raised && return 0; sleep 0.05; done
  done
  fail "the raised window never came above the other"
}
marked_above() { [[ $(xprop -id "$1" _NET_WM_STATE) == *_NET_WM_STATE_ABOVE* ]]; }
not_marked_above() { ! marked_above "$1"; }
note_over_cover() { [ "$(stack_index "$note_id")" -gt "$(stack_index "$cover")" ]; }
shot() { if [ -n "${E2E_SHOT_DIR:-}" ]; then mkdir -p "$E2E_SHOT_DIR"; import -window root "$E2E_SHOT_DIR/$1"; fi; }

raise_cover
! marked_above "$note_id" || fail "the note is marked above before the setting is on"
! note_over_cover || fail "the note stands above a raised window with the setting off"
note "off: a raised window covers the note"

# Ticked and Ok: the note is marked above at once and stays over a raised window.
open_settings
set -- $DLG
xdotool mousemove $(($1 + 16)) $(($2 + 320)) click 1
sleep 0.2
xdotool key Return
e2e_wait_for "Enter to close Settings" no_settings
e2e_wait_for "the note to be marked above" marked_above "$note_id"
# Its picture is still the server's to repaint: uncovered, it wakes nobody.
[[ $(xwininfo -events -id "$note_id") != *Exposure* ]] || fail "the note kept above asks for exposure events"
raise_cover
note_over_cover || fail "a raised window covers the note although it is kept above: $E2E_SNAP"
shot above-note.png
note "ticked: the note is marked above and stays over a raised window"

# Its tool windows stand above it, its editor above both.
e2e_hover_until_outer 289 316 390 316
e2e_snapshot
for id in $E2E_OUTER_IDS; do
  [ "$(stack_index "$id")" -gt "$(stack_index "$note_id")" ] || fail "a tool window stands below the note: $E2E_SNAP"
done
shot above-tools.png
e2e_keepalive_stop
e2e_wait_for "the tool windows to go" e2e_no_outer
e2e_open_editor 289 316
editor=$E2E_EDITOR
e2e_wait_for "the editor to be marked above" marked_above "$editor"
editor_on_top() {
  e2e_snapshot
  [ "$(stack_index "$editor")" -gt "$(stack_index "$note_id")" ] && [ "$(stack_index "$editor")" -gt "$(stack_index "$cover")" ]
}
e2e_wait_for "the editor above the note and the other program's window" editor_on_top
shot above-editor.png
xdotool key Escape
e2e_wait_for "the editor to close" e2e_no_editor
note "the tool windows stand above the note, the editor above both"
# Back on the note, Delete asks in a box that is marked above too.
has_keys() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$note_id" ]; }
e2e_wait_for "the note to have the keys after its editor" has_keys
xdotool key Delete
e2e_wait_for "the question before deleting, with the focus" e2e_question_focused
marked_above "$(e2e_question_window)" || fail "the question is not marked above"
xdotool key Escape
e2e_wait_for "the question to close" e2e_no_question
note "the question before deleting is marked above as well"

# text_inside WINDOW MARGIN: prints what is wrong unless the note's text is
# wholly inside it: ink (pixels much darker than the light yellow note, within
# the outline) shows, and none of it lies in the last MARGIN - 4 columns and
# rows before the right and bottom edges, where a cut text would end.
text_inside() {
  local x y w h
  read -r x y w h <<<"$(e2e_geometry "$1")"
  e2e_area_pixels $((x + 1)) $((y + 1)) $((w - 2)) $((h - 2)) |
    awk -v x="$x" -v y="$y" -v w="$w" -v h="$h" -v clear=$(($2 - 4)) '
      $2 + $3 + $4 < 400 { split($1, p, ","); n++; if (p[1] > mx) mx = p[1]; if (p[2] > my) my = p[2] }
      END {
        if (n == 0) { print "no text shows in the note at " x "," y " (" w "x" h ")"; exit }
        if (mx > x + w - 1 - clear) print "text ink at x=" mx ", within " clear " of the right edge " x + w - 1
        if (my > y + h - 1 - clear) print "text ink at y=" my ", within " clear " of the bottom edge " y + h - 1
      }'
}
inside_both() { text_inside "$first" "$1"; text_inside "$second" "$1"; }

# --- HusenSpace 30 with Ok: both notes fitted to their text with the new margin
open_settings
click_husen_space
xdotool key ctrl+a
xdotool type --delay 30 "30"
xdotool key Return
e2e_wait_for "Enter to close Settings" no_settings
xdotool mousemove 900 700
e2e_expect "every note's text inside its window at margin 30" inside_both 30
read -r _ _ w1 h1 <<<"$(e2e_geometry "$first")"
read -r _ _ w2 h2 <<<"$(e2e_geometry "$second")"
[ "$h1" -gt 60 ] && [ "$w2" -gt 100 ] && [ "$h2" -gt 60 ] || fail "the notes are ${w1}x$h1 and ${w2}x$h2 at margin 30"
[ -z "${E2E_SHOT_DIR:-}" ] || import -window root "$E2E_SHOT_DIR/settings-margin-30.png"
note "HusenSpace 30: the notes are fitted to ${w1}x$h1 and ${w2}x$h2, every text wholly inside"

# --- HusenSpace 12 in wrenpad.ini, from another program: fitted again
tr -d '\r' <"$E2E_APP/wrenpad.ini" | sed 's/^HusenSpace=.*/HusenSpace=12/; s/$/\r/' >"$E2E_APP/wrenpad.ini.tmp"
mv -f "$E2E_APP/wrenpad.ini.tmp" "$E2E_APP/wrenpad.ini"
smaller() { read -r _ _ w h <<<"$(e2e_geometry "$first")"; [ "$h" -lt "$h1" ] && [ "$w" -lt "$w1" ]; }
e2e_wait_for "the notes to be fitted to the margin 12 from wrenpad.ini" smaller
e2e_expect "every note's text inside its window at margin 12" inside_both 12
read -r _ _ w1 h1 <<<"$(e2e_geometry "$first")"
read -r _ _ w2 h2 <<<"$(e2e_geometry "$second")"
note "HusenSpace 12 from wrenpad.ini: the notes are fitted to ${w1}x$h1 and ${w2}x$h2"

e2e_choose_menu_item 7
status=0; e2e_wait_exit || status=$?
[ $status = 0 ] || fail "Exit ended the program with status $status"
ini=$(tr -d '\r' <"$E2E_APP/wrenpad.ini")
grep -qx GridSize=25 <<<"$ini" || fail "wrenpad.ini lacks GridSize=25: $ini"
grep -qx HusenSpace=12 <<<"$ini" || fail "wrenpad.ini lacks HusenSpace=12: $ini"
grep -qx EnableGrid=1 <<<"$ini" || fail "wrenpad.ini lost EnableGrid=1: $ini"
grep -qx BorderWidth=8 <<<"$ini" || fail "wrenpad.ini lost BorderWidth=8: $ini"
data=$(tr -d '\r' <"$E2E_APP/data.txt")
grep -qx x=200 <<<"$data" && grep -qx y=300 <<<"$data" || fail "data.txt does not hold the snapped place: $data"
for size in "w=$w1 h=$h1" "w=$w2 h=$h2"; do
  tr '\n' ' ' <<<"$data" | grep -q "$size" || fail "data.txt lacks the fitted size $size: $data"
done
note "wrenpad.ini holds GridSize=25 and HusenSpace=12; data.txt the snapped place and the fitted sizes"
grep -qx AlwaysOnTop=1 <<<"$ini" || fail "wrenpad.ini lacks AlwaysOnTop=1: $ini"

# --- started again: the note is marked above from its first showing; a change
# of wrenpad.ini from outside takes the mark off again at once
e2e_start_program
e2e_wait_for "the note at 200,300" window_at 200 300
note_id=$(window_at 200 300)
e2e_wait_for "the note to be marked above after the start" marked_above "$note_id"
raise_cover
note_over_cover || fail "a raised window covers the note kept above after a start: $E2E_SNAP"
printf '[Settings]\r\nHusenSpace=7\r\nBorderWidth=8\r\nEnableGrid=1\r\nGridSize=25\r\nAllWorkspaces=1\r\nAlwaysOnTop=0\r\nLock=0\r\n' >"$E2E_APP/wrenpad.ini.new"
mv -f "$E2E_APP/wrenpad.ini.new" "$E2E_APP/wrenpad.ini"
e2e_wait_for "the mark to go after the outside change" not_marked_above "$note_id"
raise_cover
! note_over_cover || fail "the note stands above a raised window after the setting went off: $E2E_SNAP"
note "started again: marked above; wrenpad.ini changed from outside: no longer"
e2e_choose_menu_item 7
status=0; e2e_wait_exit || status=$?
[ $status = 0 ] || fail "Exit ended the program with status $status"
grep -qx AlwaysOnTop=0 <<<"$(tr -d '\r' <"$E2E_APP/wrenpad.ini")" || fail "wrenpad.ini lacks AlwaysOnTop=0: $(cat "$E2E_APP/wrenpad.ini")"
e2e_pass
