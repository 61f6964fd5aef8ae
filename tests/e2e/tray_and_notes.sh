# The tray icon and its menu, new notes, dragging on the grid, hiding and
# showing all notes, the lock, and the two orderly ways out (Exit, SIGTERM).
# Runs with the window manager, but with a tray host that reserves no band at
# the top, so a new note may stand at (0, 0) where the program puts it.
source "$(dirname "$0")/lib.sh"

e2e_start_display --no-strut
e2e_start_program

# --- the tray icon, and nothing else shown at start
icon=$(e2e_tray_icon_window)
read -r ix iy iw ih <<<"$(e2e_geometry "$icon")"
[ "$iw" -le 24 ] && [ "$ih" -le 24 ] && [ "$ix" -ge 1000 ] || fail "tray icon at $ix,$iy ${iw}x$ih, not in the tray"
shown=$(e2e_search --onlyvisible --pid "$WRENPAD_PID" | grep -vx "$icon" || true)
[ -z "$shown" ] || fail "windows shown at start besides the tray icon: $shown"
e2e_snapshot
[ "$(awk '$7 != "panel"' <<<"$E2E_SNAP" | grep -c .)" = 0 ] || fail "managed windows at start: $E2E_SNAP"
note "tray icon only at start"

# --- the hint: resting on the icon shows a tooltip: a window of the size of one
# short line of text ("Wrenpad Ver0.08"), with dark text on a light background
# across most of its width. (Its pixels depend on the fonts and their
# rendering, so they are not compared with a picture.)
xdotool mousemove 600 400; sleep 0.1; xdotool mousemove $((ix + 11)) $((iy + 11))
tooltip_window() {
  local w
  for w in $(e2e_search --onlyvisible --pid "$WRENPAD_PID"); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q TOOLTIP && { echo "$w"; return 0; }
  done
  return 1
}
e2e_wait_for "the tray icon's tooltip" tooltip_window >/dev/null
tip=$(tooltip_window)
read -r tx ty tw th <<<"$(e2e_geometry "$tip")"
[ "$tw" -ge 60 ] && [ "$tw" -le 240 ] && [ "$th" -ge 14 ] && [ "$th" -le 40 ] ||
  fail "the tooltip is ${tw}x$th, not the size of one line of about 15 characters"
# Text: pixels far from the background (the most common colour), spread over
# at least half the width and a band of 6 to 30 rows.
tooltip_problems() {
  e2e_area_pixels "$tx" "$ty" "$tw" "$th" | awk -v ox="$tx" -v oy="$ty" -v w="$tw" '
    { split($1, p, ","); x[NR] = p[1] - ox; y[NR] = p[2] - oy; r[NR] = $2; g[NR] = $3; b[NR] = $4
      n[$2 " " $3 " " $4]++ }
    END {
      for (c in n) if (n[c] > best) { best = n[c]; bg = c }
      split(bg, v, " "); if (v[1] + v[2] + v[3] < 450) print "the background " bg " is not light"
      for (i = 1; i <= NR; i++) {
        d = (v[1] - r[i]) + (v[2] - g[i]) + (v[3] - b[i])
        if (d < 300 || x[i] < 1 || x[i] >= w - 1) continue
        ink++
        if (minx == "" || x[i] < minx) minx = x[i]; if (x[i] > maxx) maxx = x[i]
        if (miny == "" || y[i] < miny) miny = y[i]; if (y[i] > maxy) maxy = y[i]
      }
      if (ink < 80) { print "only " ink + 0 " dark pixels: no text"; exit }
      if (maxx - minx + 1 < w / 2) print "the text spans " maxx - minx + 1 " of " w " columns"
      if (maxy - miny + 1 < 6 || maxy - miny + 1 > 30) print "the text spans " maxy - miny + 1 " rows"
    }'
}
e2e_expect "the tray hint" tooltip_problems
note "the tray hint shows one line of text (${tw}x$th)"

# --- the menu: it opens; 8 items and 4 separators
# Separators: one column at the menu's right end, where no caption reaches, shows
# the background except for one line per separator.
e2e_open_tray_menu
menu=$(e2e_menu_window)
read -r mx my mw mh <<<"$(e2e_geometry "$menu")"
xdotool mousemove 400 400   # no item under the pointer
menu_column() { e2e_area_pixels $((mx + mw - 8)) $((my + 3)) 1 $((mh - 6)) | cut -d' ' -f2-; }
# separator_rows BACKGROUND < column: the first row of each separator line, a
# run of at most two rows off the background (the submenu's arrow of Notes,
# which may reach the column too, is taller).
separator_rows() {
  awk -v bg="$1" '{on = ($0 != bg)} on && !prev {start = NR; len = 0} on {len++}
    !on && prev && len <= 2 {print start} {prev = on} END {if (prev && len <= 2) print start}'
}
separator_problems() {
  local column background separators
  column=$(menu_column)
  background=$(sort <<<"$column" | uniq -c | sort -rn | sed -n '1{s/^ *[0-9]* //;p}')
  separators=$(separator_rows "$background" <<<"$column" | grep -c . || true)
  [ "$separators" = 4 ] || echo "the menu shows $separators separator lines, expected 4"
}
e2e_expect "the menu's separators" separator_problems
column=$(menu_column)
background=$(sort <<<"$column" | uniq -c | sort -rn | sed -n '1{s/^ *[0-9]* //;p}')
# The check box of Lock (the first item after the second separator), for later.
lock_row=$(separator_rows "$background" <<<"$column" | sed -n 2p)
lock_box() { e2e_area_pixels "$mx" $((my + 3 + lock_row + 2)) 30 16 | md5sum; }
box_unlocked=$(lock_box)
# Down wraps around at the end of the menu: ten steps land on the second
# item (New) exactly when there are eight items (the seven commands and Notes).
xdotool key Down Down Down Down Down Down Down Down Down Down Return
one_note() { [ "$(e2e_window_count FormHusen)" = 1 ]; }
e2e_wait_for "a new note after New" one_note
note "menu opens with 8 items and 4 separators"

# --- the new note: 178x33 near the top-left corner of the screen (with room
# for its tools), no taskbar entry; Ok in its editor fits it to its text
e2e_wait_for "the editor on the new note" e2e_editor_open
e2e_snapshot
[ "$(e2e_snap_geometry FormHusen)" = "32 34 178 33" ] || fail "new note at $(e2e_snap_geometry FormHusen), expected 32 34 178 33"
noteA=$(e2e_windows FormHusen)
state=$(xprop -id "$noteA" _NET_WM_STATE)
[[ $state == *_NET_WM_STATE_SKIP_TASKBAR* && $state == *_NET_WM_STATE_SKIP_PAGER* ]] || fail "note window state: $state"
e2e_write_new_note "first note"
fitted() { set -- $(e2e_geometry "$noteA"); [ "$1 $2" = "32 34" ] && [ "$3 $4" != "178 33" ]; }
e2e_wait_for "Ok to fit the note to its text" fitted
read -r _ _ nw nh <<<"$(e2e_geometry "$noteA")"
note "New shows a 178x33 note at 32,34 without a taskbar entry; Ok fits it to ${nw}x$nh"

# --- dragging with the left button snaps to the grid of 10 (toward zero)
# drag DOWN_X DOWN_Y DX DY: press at the point, move by (DX, DY) in steps, release.
# The program takes the drag offsets from where the pointer is when it handles
# the press; the moves wait until it has (it hides the tool windows then).
drag() {
  local x=$1 y=$2 dx=$3 dy=$4 i
  e2e_hover_until_outer "$x" "$y" $((32 + nw + 10 + nw / 2)) 45    # kept up from the right ghost
  e2e_keepalive_stop
  xdotool mousemove "$x" "$y" mousedown 1
  e2e_wait_for "the press on the note to hide the tool windows" e2e_no_outer
  for i in 1 2 3 4 5; do xdotool mousemove $((x + dx * i / 5)) $((y + dy * i / 5)); sleep 0.05; done
  xdotool mouseup 1
}
geometry_is() { [ "$(e2e_geometry "$1")" = "$2" ]; }
# wait_geometry WINDOW "X Y W H" WHAT
wait_geometry() {
  local i
  for i in $(seq 100); do geometry_is "$1" "$2" && return 0; sleep 0.05; done
  fail "$3: the note is at $(e2e_geometry "$1"), expected $2"
}
drag 50 49 105 49     # raw position (137, 83)
wait_geometry "$noteA" "130 80 $nw $nh" "dragged to the raw position 137,83"
xdotool mousemove $((130 + nw / 2)) 90; sleep 0.1; xdotool mousemove $((130 + nw / 2 + 2)) 100; sleep 0.3
geometry_is "$noteA" "130 80 $nw $nh" || fail "moving over the note without a button moved it to $(e2e_geometry "$noteA")"

e2e_choose_menu_item 2
two_notes() { [ "$(e2e_window_count FormHusen)" = 2 ]; }
e2e_wait_for "a second note after New" two_notes
noteB=$(e2e_windows FormHusen | grep -vx "$noteA")
# The first one has moved away: the second takes its place.
geometry_is "$noteB" "32 34 178 33" || fail "second new note at $(e2e_geometry "$noteB")"
e2e_write_new_note "first note"
wait_geometry "$noteB" "32 34 $nw $nh" "Ok in the second note's editor"
drag 50 49 -39 269    # raw position (-7, 303): -7 goes toward zero, to 0
wait_geometry "$noteB" "0 300 $nw $nh" "dragged to the raw position -7,303"
note "drags snap to the grid: raw 137,83 -> 130,80 and -7,303 -> 0,300"

# --- HideAll and ShowAll
no_notes() { [ "$(e2e_window_count FormHusen)" = 0 ]; }
e2e_choose_menu_item 5
e2e_wait_for "HideAll to hide every note" no_notes
e2e_choose_menu_item 4
e2e_wait_for "ShowAll to show every note" two_notes
geometry_is "$noteA" "130 80 $nw $nh" && geometry_is "$noteB" "0 300 $nw $nh" || fail "ShowAll moved the notes"
note "HideAll hides and ShowAll shows both notes"

# --- Lock from the menu: while locked a hover shows the lock button alone
# hover_shows N: hover note A and wait for the lock button; N tool windows in all.
# They are kept up from the right ghost, or from the lock button while locked.
read -r lock_x lock_y <<<"$(e2e_lock_point)"
hover_shows() {
  if [ "$1" = 5 ]; then
    e2e_hover_until_outer $((130 + nw / 2)) $((80 + nh / 2)) $((130 + nw + 10 + nw / 2)) $((80 + nh / 2))
  else
    e2e_hover_until_lock $((130 + nw / 2)) $((80 + nh / 2)) $((106 + lock_x)) $((115 + lock_y))
  fi
  sleep 0.3
  local n; n=$(e2e_outer_count)
  e2e_keepalive_stop
  [ "$n" = "$1" ] || fail "a hover showed $n tool windows, expected $1"
}
hover_shows 5
e2e_choose_menu_item 3
hover_shows 1
# open_menu_painted: opens the tray menu, moves the pointer off it and waits
# until it shows its four separators, so that it is painted whole.
open_menu_painted() {
  e2e_open_tray_menu
  read -r mx my mw mh <<<"$(e2e_geometry "$(e2e_menu_window)")"
  xdotool mousemove 400 400
  e2e_expect "the menu's separators" separator_problems
}
open_menu_painted
[ "$(lock_box)" != "$box_unlocked" ] || fail "the Lock item shows no check mark while locked"
xdotool key Down Down Down Return    # Lock again
hover_shows 5
open_menu_painted
unchecked_problems() { [ "$(lock_box)" = "$box_unlocked" ] || echo "it still looks checked"; }
e2e_expect "the Lock item after unlocking" unchecked_problems
xdotool key Escape
note "Lock twice: only the lock button while locked, all five again after"

# --- Exit, the last item of the menu: status 0, both files written
e2e_open_tray_menu
xdotool key Up Return
status=0; e2e_wait_exit || status=$?
[ $status = 0 ] || fail "Exit ended the program with status $status"
data=$(tr -d '\r' <"$E2E_APP/data.txt")
grep -qx '\[1\]' <<<"$data" && ! grep -qx '\[2\]' <<<"$data" || fail "data.txt after Exit lacks the two notes: $data"
grep -A4 -x '\[0\]' <<<"$data" | tr '\n' ' ' | grep -q "x=130 y=80 w=$nw h=$nh" || fail "data.txt: first note not at 130,80: $data"
grep -A4 -x '\[1\]' <<<"$data" | tr '\n' ' ' | grep -q "x=0 y=300 w=$nw h=$nh" || fail "data.txt: second note not at 0,300: $data"
ini=$(tr -d '\r' <"$E2E_APP/wrenpad.ini")
for k in HusenSpace=5 BorderWidth=5 EnableGrid=1 GridSize=10 Lock=0; do
  grep -qx "$k" <<<"$ini" || fail "wrenpad.ini after Exit lacks $k: $ini"
done
note "Exit: status 0, data.txt and wrenpad.ini written"

# --- SIGTERM: the same orderly end. The files are removed after the start, so
# what is found afterwards was written by the ending program.
e2e_start_program
e2e_wait_for "the stored notes" two_notes
e2e_choose_menu_item 3    # lock on, to be found in wrenpad.ini
# The menu closes as its command runs (one event of the program's).
e2e_wait_for "the menu to close after Lock" eval '! e2e_menu_open'
rm "$E2E_APP/data.txt" "$E2E_APP/wrenpad.ini"
kill -TERM "$WRENPAD_PID"
status=0; e2e_wait_exit || status=$?
[ $status = 0 ] || fail "SIGTERM ended the program with status $status"
[ -f "$E2E_APP/data.txt" ] && [ -f "$E2E_APP/wrenpad.ini" ] || fail "SIGTERM: data.txt or wrenpad.ini not written"
grep -A4 -x '\[1\]' <(tr -d '\r' <"$E2E_APP/data.txt") | tr '\n' ' ' | grep -q 'x=0 y=300' || fail "SIGTERM: data.txt lacks the notes"
tr -d '\r' <"$E2E_APP/wrenpad.ini" | grep -qx 'Lock=1' || fail "SIGTERM: wrenpad.ini lacks Lock=1"
note "SIGTERM: status 0, both files written"

e2e_pass
