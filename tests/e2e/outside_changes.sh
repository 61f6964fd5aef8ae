# Another program changes the notes folder while the program runs: this
# script plays it (a sync service that replaces data.txt, an editor that
# rewrites it in place, a user who removes it or takes its permissions away).
# Each change shows within a few seconds, the notes that did not change keep
# their windows, a drag here and a change there both end up in the file, the
# settings follow the file, a vanished data file is written again by the next
# save, and one that cannot be read is reported and left as it is. A text
# changed there fits its note here; a section after a gap in the numbering,
# from there or at start, is named in one box with the copy that keeps it.
source "$(dirname "$0")/lib.sh"
e2e_require xclip setpriv

e2e_start_display --no-strut

e2e_note_section 0 aaaa 200 300 first >"$E2E_TMP/data.txt"
e2e_note_section 1 bbbb 500 300 second >>"$E2E_TMP/data.txt"
e2e_start_program "$E2E_TMP/data.txt"
data="$E2E_APP/data.txt"

# expect_note X Y [ID]: polls until a note stands at X Y (and is window ID).
expect_note() {
  check() {
    local w; w=$(e2e_note_at "$1" "$2")
    [ -n "$w" ] || { echo "no note at $1,$2"; return 0; }
    [ -z "${3:-}" ] || [ "$w" = "$3" ] || echo "the note at $1,$2 is a new window $w, not $3"
  }
  e2e_expect "a note at $1,$2" check "$@"
}
note_count() { e2e_window_count FormHusen; }
expect_count() { check_count() { [ "$(note_count)" = "$1" ] || echo "$(note_count) notes shown, not $1"; }; e2e_expect "$1 notes" check_count "$1"; }
stored() { tr -d '\r' <"$data" | awk -v s="[$1]" -v k="$2" '/^\[/{in_s = $0 == s; next} in_s && index($0, k "=") == 1 {print substr($0, length(k) + 2)}'; }
stored_id_value() { # stored_id_value ID KEY: the value of KEY in the section holding id=ID
  tr -d '\r' <"$data" | awk -v id="$1" -v k="$2" '/^\[/{if (found) exit; v = ""; next} index($0, "id=") == 1 && substr($0, 4) == id {found = 1} index($0, k "=") == 1 {v = substr($0, length(k) + 2)} END {if (found) print v}'
}
expect_stored() { # expect_stored ID KEY VALUE
  check_stored() { local v; v=$(stored_id_value "$1" "$2"); [ "$v" = "$3" ] || echo "data.txt has $2=$v for note $1, not $3"; }
  e2e_expect "note $1 stored with $2=$3" check_stored "$@"
}

expect_note 200 300
expect_note 500 300
first=$(e2e_note_at 200 300) second=$(e2e_note_at 500 300)

# --- replaced whole: the second note moves and gets new text; the first one
# keeps its window and its place in the stack.
# The two windows in stacking order, bottom first.
pair_order() { local w; for w in $1; do case $w in "$(printf '0x%x' "$first")"|"$(printf '0x%x' "$second")") echo "$w" ;; esac; done; }
stack_before=$(e2e_stacking)
{ e2e_note_section 0 aaaa 200 300 first; e2e_note_section 1 bbbb 600 300 "second, edited there"; } | e2e_replace_file "$data"
expect_note 600 300 "$second"
expect_note 200 300 "$first"
[ "$(pair_order "$stack_before")" = "$(pair_order "$(e2e_stacking)")" ] ||
  fail "the notes were restacked: before '$stack_before', after '$(e2e_stacking)'"
# Its text changed there, its size not: fitted to the new text here, and
# saved so (the next change there comes after that save).
read -r _ _ second_w second_h <<<"$(e2e_geometry "$second")"
[ "$second_w $second_h" != "178 33" ] || fail "the note with the text changed there kept its old size"
expect_stored bbbb w "$second_w"
note "a data file replaced by another program shows: the note moved in its own window, nothing restacked; its new text fitted (${second_w}x$second_h)"

# --- rewritten in place: a third note appears, the first one is recoloured.
{ e2e_note_section 0 aaaa 200 300 first 8454143; e2e_note_section 1 bbbb 600 300 "second, edited there"; e2e_note_section 2 cccc 200 500 third; } >"$data"
expect_note 200 500
pixel_is() { [ "$(e2e_pixel 205 305)" = "$1" ] || echo "the first note shows $(e2e_pixel 205 305), not $1"; }
e2e_expect "the first note light yellow" pixel_is "255 255 128"
expect_note 200 300 "$first"
note "a data file rewritten in place shows: a new note, a recoloured one"

# drag_note X Y DX DY: drags the note whose corner is at X Y by DX DY. The
# grid (10) keeps multiples of 10 where they are.
some_outer() { e2e_learn_outer_ids && [ "$(e2e_outer_count)" -gt 0 ]; }
drag_note() {
  local x=$(($1 + 20)) y=$(($2 + 10)) i
  # Hovered (its tool windows show), then pressed (they go): the program has
  # seen the pointer on the note before the moves begin.
  e2e_wait_for "the tool windows to go" e2e_no_outer
  e2e_hover "$x" "$y"
  e2e_wait_for "the tool windows of the note at $1,$2" some_outer
  xdotool mousedown 1
  e2e_wait_for "the press on the note to hide the tool windows" e2e_no_outer
  for i in 1 2 3 4 5; do xdotool mousemove $((x + $3 * i / 5)) $((y + $4 * i / 5)); sleep 0.05; done
  [ -z "${DURING_DRAG:-}" ] || eval "$DURING_DRAG"
  xdotool mouseup 1
  xdotool mousemove 900 700
}

# --- a change there, then a drag here: both in the file.
{ e2e_note_section 0 aaaa 200 300 "first, edited there" 8454143; e2e_note_section 1 bbbb 600 300 "second, edited there"; e2e_note_section 2 cccc 200 500 third; } | e2e_replace_file "$data"
sleep 1
drag_note 200 500 100 0
expect_note 300 500
expect_stored cccc x 300
expect_stored aaaa text "first, edited there"
note "a change there, then a drag here: both are in data.txt"

# --- a drag here and a change there at once: nothing is lost.
DURING_DRAG='{ e2e_note_section 0 aaaa 200 300 "first, edited there" 8454143; e2e_note_section 1 bbbb 600 300 "second, edited there again"; e2e_note_section 2 cccc 300 500 third; } | e2e_replace_file "$data"' \
  drag_note 200 300 0 100
expect_note 200 400 "$first"
expect_stored aaaa y 400
expect_stored bbbb text "second, edited there again"
sleep 2
[ "$(stored_id_value aaaa y)" = 400 ] && [ "$(stored_id_value bbbb text)" = "second, edited there again" ] ||
  fail "a save after the merge lost a side: $(tr -d '\r' <"$data" | tr '\n' ' ')"
note "a drag here and a change there at once: both are in data.txt"

# --- the settings from outside: the lock, and a coarser grid.
printf '[Settings]\r\nHusenSpace=5\r\nBorderWidth=5\r\nEnableGrid=1\r\nGridSize=50\r\nLock=1\r\n' | e2e_replace_file "$E2E_APP/wrenpad.ini"
# Locked, a hovered note calls the lock button alone (the drags above have
# shown every tool window once, so their ids are known).
e2e_learn_outer_ids || fail "the tool windows were never shown"
lock_alone() {
  xdotool mousemove 900 700; sleep 0.1; xdotool mousemove 620 310; sleep 0.3
  [ "$(e2e_outer_count)" = 1 ] && e2e_lock_shown || echo "$(e2e_outer_count) tool windows around the hovered note"
}
e2e_expect "the lock from wrenpad.ini: the lock button alone" lock_alone
drag_note 600 300 60 60
expect_note 650 350 "$second"   # 660,360 on a grid of 50
expect_stored bbbb x 650
note "settings changed from outside apply: the lock, the grid"

# --- a longer text from there, the size left as it was: the note is fitted to
# the new text (not cut at its old width), and data.txt keeps that size.
long="CHANGED-on-laptop-while-this-one-was-asleep"
w_before=$(stored_id_value aaaa w)
tr -d '\r' <"$data" | sed "s/^text=first, edited there\$/text=$long/" | sed 's/$/\r/' | e2e_replace_file "$data"
wider() {
  local w; w=$(e2e_note_at 200 400); [ -n "$w" ] || { echo "no note at 200,400"; return 0; }
  set -- $(e2e_geometry "$w")
  [ "$3" -gt 178 ] && [ "$3" -gt "$w_before" ] || echo "the note is $3 wide, as before ($w_before)"
}
e2e_expect "the note fitted to its longer text" wider
read -r _ _ fitted_w fitted_h <<<"$(e2e_geometry "$(e2e_note_at 200 400)")"
expect_stored aaaa text "$long"
expect_stored aaaa w "$fitted_w"
# Wholly shown: the right end of the text stands inside the note, with the
# margin free of ink up to the outline.
ink_right() {
  e2e_area_pixels $((200 + 1)) $((400 + 1)) $((fitted_w - 2)) $((fitted_h - 2)) |
    awk '$2 + $3 + $4 < 300 {split($1, p, ","); if (p[1] > m) m = p[1]} END {print m + 0}'
}
right=$(ink_right)
[ "$right" -gt $((200 + fitted_w / 2)) ] && [ "$right" -le $((200 + fitted_w - 1 - 5)) ] ||
  fail "the text's ink ends at x=$right in a note from 200 to $((200 + fitted_w)) (margin 5)"
note "a text changed there in a note whose size it kept: the note is ${fitted_w} wide now, the text whole"

# --- a section after a gap in the numbering from there: one box names it and
# the copy of the file that keeps it
box_up() { [ -n "$(e2e_boxes)" ]; }
no_box() { [ -z "$(e2e_boxes)" ]; }
{ tr -d '\r' <"$data" | sed 's/$/\r/'; e2e_note_section 7 gggg 100 100 "after the gap"; } | e2e_replace_file "$data"
e2e_wait_for "the box about the section after the gap" box_up
set -- $(e2e_geometry "$(e2e_boxes | head -n1)")
xdotool mousemove $(($1 + 100)) $(($2 + 17)) click --repeat 3 --delay 80 1
sleep 0.3
text=$(xclip -o -selection primary)
kept=$(ls "$E2E_APP"/data.txt.unloaded-* 2>/dev/null | head -n1)
[ -n "$kept" ] && grep -q "after the gap" "$kept" || fail "no data.txt.unloaded-* keeps the section: $(ls "$E2E_APP")"
[[ $text == *"[7]"*"$data"*"$kept"* ]] || fail "the box says '$text' (the copy is $kept)"
[ "$(e2e_box_count)" = 1 ] || fail "more than one box"
xdotool windowactivate --sync "$(e2e_boxes | head -n1)" key Return 2>/dev/null || xdotool key Return
e2e_wait_for "the box to close" no_box
xdotool mousemove 900 700
note "a section after a gap from there: one box names [7] and $(basename "$kept")"

# --- a vanished data file is not "no notes".
rm -f "$data"
sleep 1.5
expect_count 3
[ ! -e "$data" ] || fail "data.txt came back without a change here"
drag_note 650 350 100 0
expect_note 750 350 "$second"
expect_stored bbbb x 750
expect_stored cccc x 300
note "a vanished data.txt keeps the notes; the next change writes it again"

# --- a data file that cannot be read: reported at start, never replaced, and
# read once it can be. Folder permissions do not stop root: the program then
# runs without the capabilities that override them.
e2e_choose_menu_item 7
e2e_wait_exit || fail "Exit ended the program with status $?"
chmod 200 "$data"
before=$(md5sum <"$data")
launch=""
[ "$(id -u)" != 0 ] || launch="setpriv --bounding-set=-dac_override,-dac_read_search --"
E2E_WAIT_FOR_TRAY=0 E2E_LAUNCH="$launch" e2e_start_program
e2e_wait_for "the error box naming the unreadable data file" box_up
# Its first line, selected with a triple click and read back.
set -- $(e2e_geometry "$(e2e_boxes | head -n1)")
xdotool mousemove $(($1 + 100)) $(($2 + 17)) click --repeat 3 --delay 80 1
sleep 0.3
text=$(xclip -o -selection primary)
[[ $text == *"$data"*"Permission denied"* ]] || fail "the error box says '$text'"
xdotool windowactivate --sync "$(e2e_boxes | head -n1)" key Return 2>/dev/null || xdotool key Return
e2e_wait_for "the error box to close" no_box
e2e_wait_for "the tray icon" e2e_tray_icon_present
[ "$(note_count)" = 0 ] || fail "notes shown from a file that cannot be read"
[ "$(md5sum <"$data")" = "$before" ] || fail "the unreadable data.txt was changed"
chmod 600 "$data"
expect_count 3
[ "$(md5sum <"$data")" = "$before" ] || fail "reading data.txt again changed it"
note "an unreadable data.txt is reported, left as it is, and read once it can be"

# --- a section after a gap at start (a note added by hand as [9] after [1]):
# one box names it and the copy that keeps it; the copy is written before
# the first save leaves the section out.
e2e_choose_menu_item 7
e2e_wait_exit || fail "Exit ended the program with status $?"
{ e2e_note_section 0 aaaa 200 300 first; e2e_note_section 1 bbbb 500 300 second; e2e_note_section 9 hhhh 300 600 "added by hand"; } >"$data"
rm -f "$data.bak"
E2E_WAIT_FOR_TRAY=0 e2e_start_program
e2e_wait_for "the box about the section after the gap at start" box_up
[ "$(e2e_box_count)" = 1 ] || fail "more than one box at start"
set -- $(e2e_geometry "$(e2e_boxes | head -n1)")
xdotool mousemove $(($1 + 100)) $(($2 + 17)) click --repeat 3 --delay 80 1
sleep 0.3
text=$(xclip -o -selection primary)
[[ $text == *"[9]"*"$data"*"$data.bak"* ]] || fail "the box at start says '$text'"
xdotool windowactivate --sync "$(e2e_boxes | head -n1)" key Return 2>/dev/null || xdotool key Return
e2e_wait_for "the box to close" no_box
e2e_wait_for "the tray icon" e2e_tray_icon_present
expect_count 2
e2e_choose_menu_item 7
e2e_wait_exit || fail "Exit ended the program with status $?"
grep -q "added by hand" "$data.bak" || fail "data.txt.bak does not keep the section after the gap"
note "a section after a gap at start: one box names [9] and data.txt.bak, which keeps it"
e2e_pass
