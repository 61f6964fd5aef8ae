# Stored notes come back below the other windows, each lower section under
# the one before (section 0 on top), painted in their colours: with another
# program's window on screen, with none, and without a window manager. The
# four notes overlap, so one pixel where all four meet shows section 0's colour
# and each further pixel the next section's.
source "$(dirname "$0")/lib.sh"

# Sections 0..3 at 60,40 steps, 200x140 each; red, green, blue, yellow
# (colours are stored blue-green-red). No text: the inside is plain colour.
notes=()
colours=(255 65280 16711680 65535)
for i in 0 1 2 3; do
  notes+=("[$i]" x=$((100 + 60 * i)) y=$((100 + 40 * i)) w=200 h=140 "color=${colours[$i]}"
    alpha=255 fontsize=8 fontname=Tahoma text= aa=0)
done
e2e_write_crlf "$E2E_TMP/data.txt" "${notes[@]}"
# Points 10 pixels inside the lower right corner of each section's note: the
# first lies under all four notes, the last under section 3 alone.
points=("290 230" "350 270" "410 310" "470 350")
rgb=("255 0 0" "0 255 0" "0 0 255" "255 255 0")

four_notes() { [ "$(e2e_window_count FormHusen)" = 4 ]; }
# The note window of a section, found by its place.
note_window() {
  local w
  for w in $(e2e_windows FormHusen); do
    [ "$(e2e_geometry "$w")" = "$((100 + 60 * $1)) $((100 + 40 * $1)) 200 140" ] && { echo "$w"; return 0; }
  done
  fail "no note window of section $1 at its stored place"
}
# Every note painted in its colour where it lies on top (waits for the paint).
pixels_painted() {
  local i
  for i in 0 1 2 3; do [ "$(e2e_pixel ${points[$i]})" = "${rgb[$i]}" ] || return 1; done
}
check_pixels() {
  e2e_wait_for "the notes painted in their colours, section 0 on top" pixels_painted
}
# The window manager's stacking, bottom first: section 3, 2, 1, 0, then $1 (if
# given). Waited for: the restack follows the painting that the pixels show.
managed_order_problems() {
  local stack ids="" i w pos last=-1
  stack=" $(e2e_stacking) "
  for i in 3 2 1 0; do ids="$ids $(note_window $i)"; done
  [ -z "${1:-}" ] || ids="$ids $1"
  for w in $ids; do
    pos=$(tr ' ' '\n' <<<"$stack" | grep -n -x "$(printf '0x%x' "$w")" | cut -d: -f1) || true
    if [ -z "$pos" ] || [ "$pos" -le "$last" ]; then
      echo "stacking, bottom first: $stack; expected the order of$ids"
      return 0
    fi
    last=$pos
  done
}
check_managed_order() { e2e_expect "the notes' stacking" managed_order_problems "$@"; }
stop_program() {
  kill -TERM "$WRENPAD_PID"
  e2e_wait_exit || fail "the program ended with status $?"
}
start_xmessage() {
  xmessage -geometry +700+500 "another program" &
  E2E_PIDS+=($!)
  # Fails while there is none: the wait below then waits for it (a function
  # whose last command is sed would always succeed).
  xmessage_window() { local w; w=$(e2e_managed_window Xmessage); [ -n "$w" ] && echo "$w"; }
  e2e_wait_for "xmessage" xmessage_window >/dev/null
  xmsg=$(xmessage_window)
}

# --- another program's window on screen: the notes go below it
e2e_start_display
start_xmessage
e2e_start_program "$E2E_TMP/data.txt"
e2e_wait_for "the four stored notes" four_notes
check_pixels
check_managed_order "$xmsg"
stop_program
note "below another program's window, section 0 on top"

# --- no other window: the same order
e2e_start_display
e2e_start_program "$E2E_TMP/data.txt"
e2e_wait_for "the four stored notes" four_notes
check_pixels
check_managed_order
stop_program
note "alone on screen, section 0 on top"

# --- no window manager: the X server's own stacking (xwininfo lists the top first)
e2e_start_display --no-wm
start_xmessage
e2e_start_program "$E2E_TMP/data.txt"
e2e_wait_for "the four stored notes" four_notes
check_pixels
# The top-level windows from the top as "x 0 1 2 3" (x: xmessage), read from
# the server's own stacking. The notes' restack below xmessage follows their
# painting (the pixels checked are not under xmessage), so the order is waited
# for. xmessage is known by its class on its top-level line: the window that a
# search by class finds first may be one of its inner windows.
server_order() {
  local order="" id rest i ids
  ids=" $(for i in 0 1 2 3; do note_window $i; done | tr '\n' ' ')"
  while read -r id rest; do
    i=$(tr ' ' '\n' <<<"$ids" | grep -n -x "$((id))" | cut -d: -f1) || true
    [ -z "$i" ] || order="$order $((i - 2))"
    [[ $rest != *'"Xmessage")'* ]] || order="$order x"
  done < <(e2e_tree | awk '/^     0x[0-9a-f]+ /')
  [ "$order" = " x 0 1 2 3" ] || echo "top-level windows from the top: '$order', expected 'x 0 1 2 3' (x: xmessage)"
}
e2e_expect "the stacking without a window manager" server_order
stop_program
note "without a window manager, below another window, section 0 on top"

e2e_pass
