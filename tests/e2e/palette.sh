# The colour strip above a hovered note: the palette file written at the first
# start, the seven swatches, recolouring a note by a click (kept at Exit), and a
# palette file of one's own read at the next start and left as it is.
source "$(dirname "$0")/lib.sh"

e2e_start_display
e2e_write_crlf "$E2E_TMP/data.txt" "[0]" x=100 y=200 w=150 h=30 color=16777215 alpha=255 \
  fontsize=8 fontname=Tahoma text=Hello aa=0
e2e_start_program "$E2E_TMP/data.txt"
one_note() { [ "$(e2e_window_count FormHusen)" = 1 ]; }
e2e_wait_for "the stored note" one_note

# --- the palette file, written at the first start: seven lines, CR LF each
printf '$8080FF\r\n$80ffff\r\n$80ff80\r\n$ff8080\r\n$ff80ff\r\n$ffffff\r\n-16777201\r\n' >"$E2E_TMP/default.colors"
# (written on the saving thread, so it may come just after the notes)
palette_written() { [ -f "$E2E_APP/wrenpad.colors" ]; }
e2e_wait_for "wrenpad.colors beside the program after the first start" palette_written
cmp "$E2E_TMP/default.colors" "$E2E_APP/wrenpad.colors" >&2 ||
  fail "wrenpad.colors ($(stat -c %s "$E2E_APP/wrenpad.colors") bytes) differs from the seven default lines: $(cat -A "$E2E_APP/wrenpad.colors")"
note "wrenpad.colors created with the seven default colours (65 bytes)"

# Hovers the note; the pointer then moves to and fro over the right ghost, which
# keeps the tool windows up until e2e_keepalive_stop.
hover_note() { e2e_hover_until_outer 175 215 300 210; }

# swatches N CHECK: hovers the note, checks that the strip above it is N
# swatches of 24x24 at (100, 174), and reads them until each is of one colour
# and CHECK (a command that prints what is wrong) accepts SWATCHES, their
# colours left to right.
swatches() {
  local n=$1; shift
  hover_note
  e2e_snapshot
  [ "$(e2e_snap_geometry FormOuterTop)" = "100 174 $((24 * n)) 24" ] ||
    fail "colour strip at '$(e2e_snap_geometry FormOuterTop)', expected 100 174 $((24 * n)) 24"
  e2e_expect "the colour strip" swatch_problems "$n" "$@"
  e2e_keepalive_stop
  mapfile -t SWATCHES <"$E2E_TMP/swatches.txt"
}
swatch_problems() {
  local n=$1; shift
  e2e_area_pixels 100 174 $((24 * n)) 24 >"$E2E_TMP/strip.txt"
  : >"$E2E_TMP/strip-errors.txt"
  awk -v errors="$E2E_TMP/strip-errors.txt" '{ split($1, p, ","); i = int((p[1] - 100) / 24); c = $2 " " $3 " " $4
         if (!(i in col)) col[i] = c; else if (col[i] != c && !bad[i]++) print "swatch " i + 1 " is not of one colour: " col[i] " and " c " at " $1 > errors }
       END { for (i = 0; i in col; i++) print col[i] }' "$E2E_TMP/strip.txt" >"$E2E_TMP/swatches.txt"
  if [ -s "$E2E_TMP/strip-errors.txt" ]; then cat "$E2E_TMP/strip-errors.txt"; return 0; fi
  mapfile -t SWATCHES <"$E2E_TMP/swatches.txt"
  "$@"
}

# --- the seven default swatches, in the file's order
want=("255 128 128" "255 255 128" "128 255 128" "128 128 255" "255 128 255" "255 255 255")
names=("light red" "light yellow" "light green" "light blue" "light magenta" "white")
default_problems() {
  local i
  for i in 0 1 2 3 4 5; do
    [ "${SWATCHES[$i]:-}" = "${want[$i]}" ] || echo "swatch $((i + 1)) is '${SWATCHES[$i]:-}', expected ${names[$i]} (${want[$i]})"
  done
  [ -n "${SWATCHES[6]:-}" ] && [ "${SWATCHES[6]}" != "0 0 0" ] || echo "swatch 7 (button face) is '${SWATCHES[6]:-}'"
}
swatches 7 default_problems; got=("${SWATCHES[@]}")
note "seven swatches: ${names[*]}, button face (${got[6]})"

# --- clicks on swatches recolour the note at once and hide nothing
fill() { e2e_area_pixels 230 220 1 1 | cut -d' ' -f2-; }   # right of the text
fill_is() { [ "$(fill)" = "$1" ]; }
# click_swatch N: hovers the note, moves onto swatch N and clicks it; the tool
# windows must still stand after the click. (The move onto the strip starts the
# countdown afresh; a look that ends 900 ms or more after it proves nothing, and
# the click is then made again.)
click_swatch() {
  local x=$((100 + 24 * ($1 - 1) + 12)) attempt moved n seen
  for attempt in 1 2 3; do
    hover_note
    e2e_keepalive_stop
    moved=$(e2e_now_ms)
    xdotool mousemove "$x" 186
    [ "$(e2e_outer_count)" = 5 ] || continue     # too late: they went before the move
    xdotool click 1
    n=$(e2e_outer_count); seen=$(e2e_now_ms)
    [ "$n" = 5 ] && return 0
    [ $((seen - moved)) -ge 900 ] || fail "a click on swatch $1 hid the tool windows ($n left)"
  done
  fail "the machine was too slow to click a swatch while the tool windows stand"
}
click_swatch 4     # light blue
e2e_wait_for "the note to turn light blue" fill_is "128 128 255"
click_swatch 2     # light yellow
e2e_wait_for "the note to turn light yellow" fill_is "255 255 128"
note "clicks on the 4th, then the 2nd swatch recolour the note"
e2e_wait_for "the tool windows to go" e2e_no_outer

# --- Exit keeps the colour; the palette file stays as it was
e2e_choose_menu_item 7
e2e_wait_exit || fail "Exit ended the program with status $?"
tr -d '\r' <"$E2E_APP/data.txt" | grep -qx 'color=8454143' || fail "data.txt lacks color=8454143: $(cat "$E2E_APP/data.txt")"
cmp -s "$E2E_TMP/default.colors" "$E2E_APP/wrenpad.colors" || fail "wrenpad.colors changed at Exit"
note "data.txt holds color=8454143"

# --- a palette of one's own: blue in hex, red in decimal, green after blanks
printf '$FF0000\r\n255\n  0x00ff00\r\n' >"$E2E_APP/wrenpad.colors"
cp "$E2E_APP/wrenpad.colors" "$E2E_TMP/own.colors"
e2e_start_program
e2e_wait_for "the stored note" one_note
own_problems() {
  [ "${SWATCHES[*]}" = "0 0 255 255 0 0 0 255 0" ] || echo "own palette shows '${SWATCHES[*]}', expected blue, red, green"
}
swatches 3 own_problems

# The tray menu, opened right after a click on a swatch, stays open when the
# tool windows go about a second later. (Checked here, reported at the end.)
menu_fault=""
click_swatch 1
xdotool mousemove 1012 12 click 3
menu_seen=""
deadline=$(($(e2e_now_ms) + 3000))
while [ "$(e2e_now_ms)" -lt "$deadline" ]; do e2e_menu_open && { menu_seen=1; break; }; sleep 0.05; done
e2e_wait_for "the tool windows to go" e2e_no_outer
sleep 0.5
if [ -z "$menu_seen" ]; then
  menu_fault="the tray menu, right-clicked while the tool windows stood after a click on a colour swatch, did not open (or closed at once)"
elif ! e2e_menu_open; then
  menu_fault="the tray menu, opened while the tool windows stood after a click on a colour swatch, closed by itself when they went"
else
  xdotool key Escape
fi
[ -z "$menu_fault" ] || note "FAULT: $menu_fault"
e2e_choose_menu_item 7
e2e_wait_exit || fail "Exit ended the program with status $?"
cmp -s "$E2E_TMP/own.colors" "$E2E_APP/wrenpad.colors" || fail "the program rewrote an existing wrenpad.colors"
note "an own palette of three colours shows as three swatches and is left alone"
[ -z "$menu_fault" ] || fail "$menu_fault"

e2e_pass
