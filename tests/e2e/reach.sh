# Notes within reach: a note stored on a monitor that is gone comes up wholly
# on the screen, while the data file keeps its place; a note stored 1 by 0
# pixels comes up at the smallest size; a margin of -30 typed into Settings is
# refused with a report naming the field, and no note changes its size; a note
# that a smaller screen leaves out of sight is shown on it, keeps its place in
# the data file through the saves of other changes, and goes back there when
# the screen grows again; one dragged while it is shown elsewhere is stored
# where it was dragged. Notes rescued together, as they load and as the
# screen shrinks, lie beside one another, none on another.
source "$(dirname "$0")/lib.sh"
command -v xclip >/dev/null || fail "xclip is missing (scripts/install-deps.sh installs it)"

# Large enough to grow back to; the program starts on the 1024x768 of it.
E2E_SCREEN=1600x1200 e2e_start_display

# Sets the screen's size with xrandr. Xvfb offers its starting size as its only
# mode: the others are added first (timings do not matter to it).
screen_size() {
  local w=${1%x*} h=${1#*x} out
  out=$(xrandr | awk '$2 == "connected" {print $1; exit}')
  xrandr --newmode "e2e$1" 60 "$w" $((w + 8)) $((w + 16)) $((w + 24)) "$h" $((h + 3)) $((h + 6)) $((h + 9)) 2>/dev/null || true
  xrandr --addmode "$out" "e2e$1" 2>/dev/null || true
  xrandr --fb "$1" --output "$out" --mode "e2e$1"
  root_is() { xwininfo -root | awk '/^  Width/{w=$NF} /^  Height/{h=$NF} END{exit !(w "x" h == "'"$1"'")}'; }
  e2e_wait_for "a screen of $1" root_is "$1"
}
screen_size 1024x768

# The text of the error box with window id $1: a triple click on its text (the
# one line right of the icon) selects it, the box's text being selectable by
# mouse, and the selection is read back with xclip.
box_text() {
  set -- $(e2e_geometry "$1")
  xdotool mousemove $(($1 + 100)) $(($2 + 17)) click --repeat 3 --delay 80 1
  sleep 0.3
  xclip -o -selection primary
}

# "x y w h" of every note window, one a line, sorted.
notes() { local w; for w in $(e2e_windows FormHusen); do e2e_geometry "$w"; done | sort -n; }
notes_are() { [ "$(notes)" = "$1" ]; }
# wait_notes WHAT EXPECTED: waits up to 15 s for the notes to be EXPECTED.
wait_notes() {
  local deadline=$(($(e2e_now_ms) + 15000))
  while [ "$(e2e_now_ms)" -lt "$deadline" ]; do notes_are "$2" && return 0; sleep 0.05; done
  notes_are "$2" || fail "timed out waiting for $1; the notes are: $(notes | tr '\n' ';')"
}
# The value of a key of section [n] of the data file the program wrote.
stored() { tr -d '\r' <"$E2E_APP/data.txt" | awk -v s="[$1]" -v k="$2" '/^\[/{in_s = $0 == s; next} in_s && index($0, k "=") == 1 {print substr($0, length(k) + 2)}'; }

# --- at start: the far note wholly on the 1024 wide screen, the sliver 8 by 8
e2e_write_crlf "$E2E_TMP/data.txt" \
  "[0]" x=2500 y=300 w=178 h=33 color=8454143 alpha=255 fontsize=8 fontname=Tahoma "text=far away" aa=0 \
  "[1]" x=200 y=200 w=1 h=0 color=8454143 alpha=255 fontsize=8 fontname=Tahoma "text=sliver" aa=0
e2e_start_program "$E2E_TMP/data.txt"
expected="200 200 8 8
846 300 178 33"
wait_notes "the far note on the screen and the sliver at 8 by 8" "$expected"
note "the note stored at x=2500 came up at 846,300, wholly on the screen; the 1x0 note at 8x8"

# --- HusenSpace -30 in Settings: the error box names the field; no note changes
settings_open() { [ -n "$(e2e_windows Settings)" ]; }
no_settings() { [ -z "$(e2e_windows Settings)" ]; }
error_box() { e2e_windows Wrenpad | head -n1; }
error_box_shown() { [ -n "$(error_box)" ]; }
e2e_choose_menu_item 1
e2e_wait_for "the Settings window" settings_open
sleep 0.3
xdotool key ctrl+a
xdotool type --delay 30 -- "-30"
xdotool key Return
e2e_wait_for "Enter to close Settings" no_settings
e2e_wait_for "the error box" error_box_shown
box=$(error_box)
text=$(box_text "$box")
[ "$text" = "HusenSpace: '-30' is not a value from 0 to 100." ] || fail "the error box says '$text'"
xdotool key Return
no_error_box() { [ -z "$(error_box)" ]; }
e2e_wait_for "the error box to close" no_error_box
# A note drawn afresh would show a changed margin; none is, and none is fitted.
e2e_choose_menu_item 4
sleep 0.5
notes_are "$expected" || fail "after the refused margin the notes are $(notes | tr '\n' ';')"
note "HusenSpace -30 refused with \"$text\"; the notes kept their sizes"

e2e_choose_menu_item 7
e2e_wait_exit || fail "Exit ended the program with status $?"
[ "$(stored 0 x) $(stored 0 y)" = "2500 300" ] || fail "data.txt keeps the far note at $(stored 0 x),$(stored 0 y)"
[ "$(stored 1 w) $(stored 1 h)" = "8 8" ] || fail "data.txt keeps the sliver at $(stored 1 w)x$(stored 1 h)"
grep -qx HusenSpace=5 < <(tr -d '\r' <"$E2E_APP/wrenpad.ini") || fail "wrenpad.ini: $(cat "$E2E_APP/wrenpad.ini")"
note "data.txt keeps the far note at its own place 2500,300, the sliver at 8x8; HusenSpace stayed 5"

# --- a smaller screen shows a note out of sight on it; its place stays its own
screen_size 1600x1200
e2e_write_crlf "$E2E_TMP/data.txt" \
  "[0]" x=1400 y=1000 w=178 h=33 color=8454143 alpha=255 fontsize=8 fontname=Tahoma "text=lower right" aa=0 \
  "[1]" x=300 y=300 w=178 h=33 color=8454143 alpha=255 fontsize=8 fontname=Tahoma "text=stays" aa=0
cp "$E2E_TMP/data.txt" "$E2E_APP/data.txt"
e2e_start_program
wait_notes "the notes at 1400,1000 and 300,300" "300 300 178 33
1400 1000 178 33"
screen_size 1024x768
wait_notes "the note shown at 846,735" "300 300 178 33
846 735 178 33"
note "shrinking the screen to 1024x768 showed the note at 1400,1000 at 846,735; the other stayed"

# drag_from X Y DX DY: presses at (X, Y), moves by (DX, DY) in steps, releases.
drag_from() {
  local x=$1 y=$2 dx=$3 dy=$4 i
  xdotool mousemove "$x" "$y"
  sleep 0.2
  xdotool mousedown 1
  for i in 1 2 3 4 5; do xdotool mousemove $((x + dx * i / 5)) $((y + dy * i / 5)); sleep 0.05; done
  xdotool mouseup 1
}
stored_at() { [ "$(stored "$1" x) $(stored "$1" y)" = "$2" ]; }

# A change of the other note is saved; the shown note keeps its place in it.
drag_from 310 310 100 0
e2e_wait_for "the dragged note in data.txt" stored_at 1 "400 300"
stored_at 0 "1400 1000" || fail "data.txt moved the shown note to $(stored 0 x),$(stored 0 y)"
note "a save of another change keeps the note shown at 846,735 at 1400,1000 in data.txt"

# The screen grows back: the note goes back to its place.
screen_size 1600x1200
wait_notes "the note back at 1400,1000" "400 300 178 33
1400 1000 178 33"
note "growing the screen back to 1600x1200 took the note back to 1400,1000"

# Shown elsewhere again, then dragged there: stored where it was dragged, and
# a larger screen takes it nowhere.
screen_size 1024x768
wait_notes "the note shown at 846,735 again" "400 300 178 33
846 735 178 33"
drag_from 856 745 -146 -135
wait_notes "the dragged note" "400 300 178 33
700 600 178 33"
e2e_wait_for "the dragged place in data.txt" stored_at 0 "700 600"
screen_size 1600x1200
sleep 3   # the screens' change is handled once they have been still for 2 s
notes_are "400 300 178 33
700 600 178 33" || fail "after the screen grew the notes are $(notes | tr '\n' ';')"
note "dragged while shown elsewhere, the note is stored where it was dragged (700,600) and stays there"

e2e_choose_menu_item 7
e2e_wait_exit || fail "Exit ended the program with status $?"
stored_at 0 "700 600" || fail "data.txt keeps the dragged note at $(stored 0 x),$(stored 0 y)"
stored_at 1 "400 300" || fail "data.txt moved the other note to $(stored 1 x),$(stored 1 y)"
note "data.txt holds both notes where they were dragged"

# --- rescued together: beside one another. Two notes off the 1600x1200
# screen as they load, and two that a smaller screen leaves out of sight.
# Says so when two note windows overlap.
overlapping() {
  notes | awk '{x[NR] = $1; y[NR] = $2; w[NR] = $3; h[NR] = $4}
    END {for (i = 1; i <= NR; i++) for (j = i + 1; j <= NR; j++)
      if (x[i] < x[j] + w[j] && x[j] < x[i] + w[i] && y[i] < y[j] + h[j] && y[j] < y[i] + h[i])
        print x[i] "," y[i] " on " x[j] "," y[j]}'
}
# Says so unless N notes are shown, none on another.
side_by_side() {
  local all; all=$(notes)
  [ "$(grep -c . <<<"$all")" = "$1" ] || { echo "$(grep -c . <<<"$all") notes shown"; return; }
  overlapping
}
e2e_write_crlf "$E2E_TMP/data.txt" \
  "[0]" x=2500 y=300 w=178 h=33 color=8454143 alpha=255 fontsize=8 fontname=Tahoma "text=far one" aa=0 \
  "[1]" x=2500 y=310 w=178 h=33 color=8454143 alpha=255 fontsize=8 fontname=Tahoma "text=far two" aa=0 \
  "[2]" x=1400 y=1000 w=178 h=33 color=16777215 alpha=255 fontsize=8 fontname=Tahoma "text=low one" aa=0 \
  "[3]" x=1400 y=1050 w=178 h=33 color=16777215 alpha=255 fontsize=8 fontname=Tahoma "text=low two" aa=0
cp "$E2E_TMP/data.txt" "$E2E_APP/data.txt"
e2e_start_program
e2e_expect "the two far notes beside one another as they load" side_by_side 4
note "loaded off the screen together: $(notes | head -n2 | tr '\n' ';') none on another"
screen_size 1024x768
e2e_expect "the notes beside one another on the smaller screen" side_by_side 4
note "rescued together onto 1024x768: $(notes | tr '\n' ';') none on another"
[ -n "${E2E_SHOT_DIR:-}" ] && mkdir -p "$E2E_SHOT_DIR" && import -window root "$E2E_SHOT_DIR/reach-rescued.png"
e2e_choose_menu_item 7
e2e_wait_exit || fail "Exit ended the program with status $?"
stored_at 0 "2500 300" && stored_at 3 "1400 1050" || fail "data.txt moved the rescued notes: $(tr -d '\r' <"$E2E_APP/data.txt" | grep -E '^[xy]=' | tr '\n' ' ')"
note "data.txt keeps their own places"
e2e_pass
