# How notes look on screen: the one-pixel border in the darkened note colour,
# the fill in the note colour, and the text from the inner margin of 5 on, for
# a plainly drawn note, an anti-aliased one and one in the button face colour.
source "$(dirname "$0")/lib.sh"

e2e_start_display --no-wm
# $80FFFF is light yellow: red 255, green 255, blue 128.
e2e_write_crlf "$E2E_TMP/data.txt" \
  "[0]" x=100 y=100 w=200 h=36 color=8454143 alpha=255 fontsize=8 fontname=Tahoma "text=Hello<br>World" aa=0 \
  "[1]" x=100 y=200 w=200 h=36 color=8454143 alpha=255 fontsize=8 fontname=Tahoma "text=Hello<br>World" aa=1 \
  "[2]" x=100 y=300 w=200 h=36 fontsize=8 fontname=Tahoma text=Hello aa=0
e2e_start_program "$E2E_TMP/data.txt"
three_notes() { [ "$(e2e_window_count FormHusen)" = 3 ]; }
e2e_wait_for "the three stored notes" three_notes

# check_note X Y W H BORDER FILL WHAT LINES
# Reads the note's pixels until they show, relative to its top-left corner:
# - every pixel of the outermost rows and columns is BORDER;
# - the inner margin (columns and rows 1 to 4) and the area right of and below
#   the text (x >= 80 or y >= 32) are FILL, exactly;
# - each line's text cell (first line rows 5-17, second rows 18-30, from
#   column 5) holds dark text pixels (every channel below 100).
check_note() {
  e2e_expect "$7" note_problems "$@"
  note "$7: border, fill and text as expected"
}
# note_problems: check_note's arguments; prints what differs.
note_problems() {
  local x=$1 y=$2 w=$3 h=$4 border=$5 fill=$6 lines=$8
  e2e_area_pixels "$x" "$y" "$w" "$h" | awk -v ox="$x" -v oy="$y" -v w="$w" -v h="$h" \
      -v border="$border" -v fill="$fill" -v lines="$lines" '
    { split($1, p, ","); px = p[1] - ox; py = p[2] - oy; c = $2 " " $3 " " $4; dark = ($2 < 100 && $3 < 100 && $4 < 100) }
    px == 0 || py == 0 || px == w - 1 || py == h - 1 {
      if (c != border && nb++ < 3) print "border pixel " px "," py " is " c; next }
    px < 5 || py < 5 || px >= 80 || py >= 32 {
      if (c != fill && nf++ < 3) print "fill pixel " px "," py " is " c; next }
    dark && py < 18 { text1++ }
    dark && py >= 18 { text2++ }
    END {
      if (text1 == 0) print "no text in the first line cell";
      if (lines == 2 && text2 == 0) print "no text in the second line cell";
      if (lines == 1 && text2 > 0) print "text below the only line" }'
}

# Border of $80FFFF: each channel times 0.7, rounded: 255 -> 178, 128 -> 90.
check_note 100 100 200 36 "178 178 90" "255 255 128" "plain note" 2
check_note 100 200 200 36 "178 178 90" "255 255 128" "anti-aliased note" 2

# The anti-aliased note's text is smoothed: besides the fill and dark pixels its
# text cell holds shades in between, and it differs from the plain drawing.
plain=$(e2e_area_pixels 105 105 60 26 | cut -d' ' -f2-)
smooth=$(e2e_area_pixels 105 205 60 26 | cut -d' ' -f2-)
[ "$plain" != "$smooth" ] || fail "the anti-aliased note looks exactly like the plain one"
shades=$(awk '$1 " " $2 " " $3 != "255 255 128" && !($1 < 100 && $2 < 100 && $3 < 100)' <<<"$smooth" | sort -u | grep -c . || true)
[ "$shades" -ge 5 ] || fail "the anti-aliased text has only $shades in-between shades"
note "anti-aliased text is smoothed ($shades shades)"

# A note without a stored colour keeps the button face colour; its border
# scales the system colour's index byte (15) as red: 15 * 0.7 -> 10.
face_colour() { e2e_area_pixels 150 325 1 1 | cut -d' ' -f2-; }
face_problems() { [ "$(face_colour)" != "0 0 0" ] || echo "the fill is black"; }
e2e_expect "the button face fill" face_problems
face=$(face_colour)
check_note 100 300 200 36 "10 0 0" "$face" "note in the button face colour" 1

# A stopped program's notes come back whole when a window that covered them
# goes: the X server repaints them from the picture it keeps for each.
e2e_require xmessage
notes_area() { e2e_area_pixels 100 100 200 236 | cut -d' ' -f2- | md5sum; }
before=$(notes_area)
kill -STOP "$WRENPAD_PID"
xmessage -geometry 300x300+50+50 "covering the notes" >/dev/null 2>&1 &
cover=$!
covered() { [ "$(notes_area)" != "$before" ]; }
e2e_wait_for "the notes to be covered" covered
kill "$cover"
wait "$cover" 2>/dev/null || true
whole_again() {
  [ "$(notes_area)" = "$before" ] ||
    echo "the notes differ from before they were covered, with the program stopped"
}
e2e_expect "the stopped program's notes" whole_again
kill -CONT "$WRENPAD_PID"
note "a stopped program's covered notes come back whole"

# A hidden note shows nothing: the X server lets its picture go (4 bytes a
# device pixel each), and the note draws it anew from its text as it shows
# again, whole, also for a stopped program that is uncovered afterwards.
e2e_require xrestop
pixmap_bytes() {
  xrestop -b -m 1 2>/dev/null | awk -v pid="$WRENPAD_PID" '
    /^[0-9]+ - / { mine = ($0 ~ ("PID: *" pid " ")) } mine && /pixmap bytes/ { print $NF }'
}
shown_bytes=$(pixmap_bytes)
e2e_start_again --hide-all
[ "$E2E_RC" = 0 ] || fail "--hide-all ended with status $E2E_RC"
# The three pictures go, each of 200 x 36 pixels at 3 bytes or more a pixel
# (as the server counts them); what the tools keep stays.
released() { [ "$(pixmap_bytes)" -le $((shown_bytes - 3 * 200 * 36 * 3)) ]; }
e2e_wait_for "the hidden notes' pictures to go (from $shown_bytes bytes, now $(pixmap_bytes))" released
note "hidden notes hold no picture on the X server ($(pixmap_bytes) bytes against $shown_bytes shown)"
e2e_start_again --show-all
[ "$E2E_RC" = 0 ] || fail "--show-all ended with status $E2E_RC"
shown_whole() {
  [ "$(notes_area)" = "$before" ] || echo "the notes shown again differ from before they were hidden"
}
e2e_expect "the notes shown again" shown_whole
kill -STOP "$WRENPAD_PID"
xmessage -geometry 300x300+50+50 "covering the notes" >/dev/null 2>&1 &
cover=$!
e2e_wait_for "the notes to be covered again" covered
kill "$cover"
wait "$cover" 2>/dev/null || true
e2e_expect "the stopped program's notes shown again" whole_again
kill -CONT "$WRENPAD_PID"
note "notes hidden and shown again come back whole, also with the program stopped"

# E2E_SHOT=FILE keeps a screenshot of the three notes for a look.
[ -n "${E2E_SHOT:-}" ] && import -window root "$E2E_SHOT"
e2e_choose_menu_item 7
e2e_wait_exit || fail "Exit ended the program with status $?"
e2e_pass
