# The five tool windows around a hovered note: where they stand, that they stay
# above other programs' windows and off the taskbar, when they go, and what a
# click on the delete strip and on the lock button does; the lock picture when
# the program runs from another current folder.
# The note stands at 100,200, away from the screen's edges, so the window
# manager leaves every window where the program puts it.
source "$(dirname "$0")/lib.sh"
e2e_require xmessage

e2e_start_display
xmessage -geometry +500+400 "another program" &
E2E_PIDS+=($!)
# Fails while there is none: the wait below then waits for it (a function
# whose last command is sed would always succeed).
xmessage_window() { local w; w=$(e2e_managed_window Xmessage); [ -n "$w" ] && echo "$w"; }
e2e_wait_for "xmessage" xmessage_window >/dev/null
xmsg=$(xmessage_window)

e2e_write_crlf "$E2E_TMP/data.txt" "[0]" x=100 y=200 w=150 h=30 color=8454143 alpha=255 \
  fontsize=8 fontname=Tahoma text=Hello aa=0
e2e_start_program "$E2E_TMP/data.txt"
one_note() { [ "$(e2e_window_count FormHusen)" = 1 ]; }
e2e_wait_for "the stored note" one_note
note_id=$(e2e_windows FormHusen)

n_outer() { e2e_outer_count; }
# Hovers the note; the pointer then moves to and fro over the right ghost, which
# keeps the tool windows up until e2e_keepalive_stop.
hover_note() { e2e_hover_until_outer 175 215 300 210; }
# A request that openbox drops while it is busy with the program's windows is
# made again when xmessage is not active within 3 s.
activate_xmessage() {
  xmessage_active() { xprop -root _NET_ACTIVE_WINDOW | grep -q "$(printf '0x%x' "$xmsg")"; }
  local try deadline
  for try in 1 2 3 4; do
    xdotool windowactivate "$xmsg" 2>/dev/null || true
    deadline=$(($(e2e_now_ms) + 3000))
    while [ "$(e2e_now_ms)" -lt "$deadline" ]; do xmessage_active && return 0; sleep 0.05; done
  done
  e2e_wait_for "xmessage to become the active window" xmessage_active
}

# --- placement, read in one look while the pointer moves over the right ghost
activate_xmessage
hover_note
e2e_snapshot
declare -A expected=(
  [FormOuterLeft]="76 200 24 30"      # delete strip against the note's left edge
  [FormOuterBottom]="100 232 150 30"  # ghost below, 2 pixels apart
  [FormOuterRight]="252 200 150 30"   # ghost to the right, 2 pixels apart
  [FormOuterTop]="100 174 168 24"     # seven 24x24 swatches, 2 pixels above
  [FormOuterLock]="76 232 24 24"      # under the delete strip
)
for t in "${E2E_OUTER_TITLES[@]}"; do
  got=$(e2e_snap_geometry "$t")
  [ "$got" = "${expected[$t]}" ] || fail "$t at '$got', expected ${expected[$t]}"
done
note "the five tool windows stand around the note"

# --- above another program's active window, also when it is activated while
# they stand, and never on a taskbar
above_xmessage() {
  local x w i; x=$(e2e_snap_stack_index "$xmsg")
  [ -n "$x" ] || fail "xmessage not in the stacking list"
  for w in $E2E_OUTER_IDS; do
    i=$(e2e_snap_stack_index "$w")
    [ -n "$i" ] && [ "$i" -gt "$x" ] || fail "$(xprop -id "$w" WM_NAME) (stacking index '$i') is not above xmessage ($x) $1"
  done
}
above_xmessage "after the hover"
activate_xmessage
sleep 0.3
e2e_snapshot
[ "$(e2e_snap_count FormOuterLeft)" = 1 ] || fail "the tool windows went while the pointer moved over the right ghost"
above_xmessage "after xmessage was activated"
for w in $E2E_OUTER_IDS; do
  state=$(xprop -id "$w" _NET_WM_STATE)
  [[ $state == *_NET_WM_STATE_SKIP_TASKBAR* && $state == *_NET_WM_STATE_SKIP_PAGER* ]] || fail "tool window $(xprop -id "$w" WM_NAME): $state"
done
note "the tool windows stay above an activated window and off the taskbar"

# --- they stay while the pointer moves over one of them, and go about one
# second after the last move. The program hides them 1000 to 1050 ms after the
# last move; the bounds checked here (still shown at 850 ms, gone by 1600 ms)
# leave room for a loaded machine. A look that itself ends after 1000 ms and
# finds them gone proves nothing; the measurement is then repeated.
sleep 1.5
[ "$(n_outer)" = 5 ] || fail "the tool windows went while the pointer kept moving over the right ghost (2 s)"
measured=""
for attempt in 1 2 3; do
  e2e_all_outer || hover_note
  e2e_keepalive_stop
  before=$(e2e_now_ms)
  xdotool mousemove 310 212      # the last move, onto the right ghost
  after=$(e2e_now_ms)
  # (gone already: they went before the move reached them; again)
  [ "$(n_outer)" = 5 ] || { note "the tool windows went before the last move; again"; continue; }
  while [ $(($(e2e_now_ms) - before)) -lt 850 ]; do sleep 0.02; done
  n=$(n_outer); seen=$(e2e_now_ms)
  if [ "$n" != 5 ]; then
    [ $((seen - before)) -ge 1000 ] && { note "look ended only $((seen - before)) ms after the move; again"; continue; }
    fail "the tool windows went within $((seen - before)) ms of the last move (expected about 1000 ms)"
  fi
  while :; do
    start=$(e2e_now_ms); n=$(n_outer)
    [ "$n" = 0 ] && break
    [ $((start - after)) -lt 1600 ] || fail "the tool windows still stand $((start - after)) ms after the last move"
    sleep 0.02
  done
  measured=$((start - after)); break
done
[ -n "$measured" ] || fail "the machine was too slow to time the tool windows three times running"
note "the tool windows stay while the pointer moves over them and go ~1 s after the last move (gone at <= $measured ms)"

# --- a click on the delete strip hides the note; Undelete brings it back
hover_note
e2e_keepalive_stop
xdotool mousemove 88 215 click 1
no_note() { [ "$(e2e_window_count FormHusen)" = 0 ]; }
e2e_wait_for "the note to go after a click on the delete strip" no_note
e2e_wait_for "the tool windows to go after the delete click" e2e_no_outer
e2e_choose_menu_item 6
e2e_wait_for "Undelete to bring the note back" one_note
[ "$(e2e_geometry "$note_id")" = "100 200 150 30" ] || fail "undeleted note at $(e2e_geometry "$note_id")"
note "delete strip deletes, Undelete restores"

# --- a click on the lock button switches the lock; while locked a hover shows
# the lock button alone
# A point of the lock picture that is not see-through (clicks on magenta pixels
# fall through to what lies behind).
read -r px py <<<"$(e2e_lock_point)"
lock_click() {
  e2e_keepalive_stop
  xdotool mousemove $((76 + px)) $((232 + py)) click 1
  e2e_wait_for "the tool windows to go after a click on the lock" e2e_no_outer
}
hover_note
lock_click
e2e_hover_until_lock 175 215 $((76 + px)) $((232 + py))
sleep 0.3
[ "$(n_outer)" = 1 ] || fail "locked by the lock button, a hover shows $(n_outer) tool windows"
lock_click
hover_note
e2e_keepalive_stop
note "the lock button locks (lock button alone on a hover) and unlocks"

# --- no error report so far, and the files are written at Exit
# The program's windows other than notes and tools (an error box, a stray
# window): the desktop's own (a panel that maps a second window late) do not
# count.
unexpected_windows() {
  e2e_snapshot
  local pos id x y w h title
  while read -r pos id x y w h title; do
    case $title in FormHusen|FormOuter*|"") continue ;; esac
    [[ $(xprop -id "$id" _NET_WM_PID 2>/dev/null) == *" = $WRENPAD_PID" ]] && echo "$title"
  done <<<"$E2E_SNAP"
  return 0
}
[ -z "$(unexpected_windows)" ] || fail "unexpected windows: $(unexpected_windows)"
e2e_choose_menu_item 7
e2e_wait_exit || fail "Exit ended the program with status $?"

# --- started from another current folder that holds no lock.bmp: the lock
# button shows its picture, with no error box; its magenta pixels show what lies
# behind the button, here a second, green note
e2e_write_crlf "$E2E_TMP/data.txt" "[0]" x=100 y=200 w=150 h=30 color=8454143 alpha=255 \
  fontsize=8 fontname=Tahoma text=Hello aa=0 \
  "[1]" x=40 y=232 w=60 h=30 color=8454016 alpha=255 fontsize=8 fontname=Tahoma text= aa=0
mkdir -p "$E2E_TMP/elsewhere"
E2E_CWD="$E2E_TMP/elsewhere" e2e_start_program "$E2E_TMP/data.txt"
two_notes() { [ "$(e2e_window_count FormHusen)" = 2 ]; }
e2e_wait_for "the two stored notes" two_notes
# What lies behind the lock button: the green note ($80FF80), once it is painted.
green_problems() {
  local c; c=$(e2e_area_pixels 85 245 1 1 | cut -d' ' -f2-)
  [ "$c" = "128 255 128" ] || echo "the green note shows $c at 85,245"
}
e2e_expect "the green note behind the lock button" green_problems
e2e_area_pixels 76 232 24 24 >"$E2E_TMP/behind.txt"
convert "$E2E_APP/lock.bmp" -depth 8 txt:- | awk 'NR > 1 {
  split($1, p, /[,:]/); c = $2; gsub(/[()]/, "", c); split(c, v, ",");
  printf "%d,%d %d %d %d\n", p[1] + 76, p[2] + 232, v[1], v[2], v[3] }' >"$E2E_TMP/picture.txt"
# The button's pixels against the picture and what lies behind it.
button_problems() {
  e2e_area_pixels 76 232 24 24 >"$E2E_TMP/button.txt"
  paste -d' ' "$E2E_TMP/picture.txt" "$E2E_TMP/behind.txt" "$E2E_TMP/button.txt" | awk '
    { pic = $2 " " $3 " " $4; behind = $6 " " $7 " " $8; shown = $10 " " $11 " " $12 }
    pic == "255 0 255" { keyed++; if (shown != behind) { bad++; if (bad < 4) print $1 ": see-through pixel shows " shown ", behind it is " behind } ; next }
    { if (shown != pic) { bad++; if (bad < 4) print $1 ": shows " shown ", the picture has " pic }
      if (shown != "255 255 255") drawn++ }
    END { if (keyed == 0) print "the picture has no magenta pixels"; if (drawn == 0) print "nothing of the picture is drawn" }'
}
hover_note
e2e_expect "lock button from another folder" button_problems
extra=$(unexpected_windows)
e2e_keepalive_stop
[ -z "$extra" ] || fail "started from another folder, a hover shows an unexpected window: $extra"
note "from another folder: the lock picture shows, magenta is see-through, no error box"

e2e_choose_menu_item 7
e2e_wait_exit || fail "Exit ended the program with status $?"
e2e_pass
