# New notes in sight, under openbox with a tray band at the top of the screen:
# New from the tray menu puts the note wholly inside the usable area, near its
# left edge, where no other note is (below a large stored note in the corner),
# and it is on top once its editor has closed; New after New (here through
# --new) each lands on no other note while the screen has room. Hovering a new
# note shows its five tools wholly on the screen; beside notes at the screen's
# edges, the delete strip, the colour strip and the lock button are pulled
# onto the screen (the ghosts stay where the notes they make would go).
# With E2E_SHOT_DIR set, the screenshots are kept there.
source "$(dirname "$0")/lib.sh"

e2e_start_display
# Yellow and big, in the corner where new notes go; and two notes at the screen's edges.
e2e_write_crlf "$E2E_TMP/data.txt" \
  "[0]" x=10 y=30 w=400 h=150 color=8454143 alpha=255 fontsize=8 fontname=Tahoma "text=under" aa=0 \
  "[1]" x=0 y=400 w=178 h=33 color=16777215 alpha=255 fontsize=8 fontname=Tahoma "text=left edge" aa=0 \
  "[2]" x=846 y=735 w=178 h=33 color=16777215 alpha=255 fontsize=8 fontname=Tahoma "text=bottom right" aa=0
e2e_start_program "$E2E_TMP/data.txt"
count_notes() { [ "$(e2e_window_count FormHusen)" = "$1" ]; }
e2e_wait_for "the stored notes" count_notes 3
under=$(e2e_windows FormHusen | while read -r w; do [ "$(e2e_geometry "$w")" = "10 30 400 150" ] && echo "$w"; done)
[ -n "$under" ] || fail "the stored note at 10,30 is not there"
shot() {
  [ -n "${E2E_SHOT_DIR:-}" ] || return 0
  mkdir -p "$E2E_SHOT_DIR"
  import -window root "$E2E_SHOT_DIR/$1.png"
}

# The usable area, as the window manager gives it: "x y w h".
read -r ax ay aw ah <<<"$(xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g' | awk '{print $1, $2, $3, $4}')"
[ "$ay" -gt 0 ] || fail "the tray reserves no band at the top: work area $ax $ay $aw $ah"

# The note window that is not among the ids given.
new_window() {
  local w
  for w in $(e2e_windows FormHusen); do
    case " $* " in *" $w "*) ;; *) echo "$w"; return 0 ;; esac
  done
}
# Says so unless window $1 is above window $2 in the stack (the note is
# raised as its editor closes, a moment after the editor has gone).
above() {
  local stack a b; stack=$(e2e_stacking); a=$(printf '0x%x' "$1"); b=$(printf '0x%x' "$2")
  awk -v a="$a" -v b="$b" '{for (i = 1; i <= NF; i++) {if ($i == a) ia = i; if ($i == b) ib = i}}
    END {if (!(ia > ib && ib > 0)) print a " is not above " b " in " $0}' <<<"$stack"
}
inside_area() {
  set -- $(e2e_geometry "$1")
  [ "$1" -ge "$ax" ] && [ "$2" -ge "$ay" ] && [ $(($1 + $3)) -le $((ax + aw)) ] && [ $(($2 + $4)) -le $((ay + ah)) ]
}
# Says so when window $1 overlaps another note window.
on_no_note() {
  local w x y W H a b c d
  read -r x y W H <<<"$(e2e_geometry "$1")"
  for w in $(e2e_windows FormHusen); do
    [ "$w" != "$1" ] || continue
    read -r a b c d <<<"$(e2e_geometry "$w")"
    if [ "$x" -lt $((a + c)) ] && [ "$a" -lt $((x + W)) ] && [ "$y" -lt $((b + d)) ] && [ "$b" -lt $((y + H)) ]; then
      echo "the note at $x,$y ${W}x$H lies on the one at $a,$b ${c}x$d"
    fi
  done
}
old_notes=$(e2e_windows FormHusen | tr '\n' ' ')

# --- New from the tray menu
e2e_choose_menu_item 2
e2e_write_new_note "first new"
first=$(new_window $old_notes)
read -r fx fy fw fh <<<"$(e2e_geometry "$first")"
inside_area "$first" || fail "the new note at $fx $fy ${fw}x$fh is not wholly inside the work area $ax $ay $aw $ah"
[ $((fx - ax)) -le 48 ] || fail "the new note at $fx,$fy is not near the left edge of the work area ($ax,$ay)"
e2e_expect "the new note on no other note" on_no_note "$first"
e2e_expect "the new note above the stored note" above "$first" "$under"
note "New: the note came up at $fx,$fy inside the work area ($ax,$ay), on no note, on top"
shot new-first

# --- New after New, through --new: each on no other note
made="$first"
for n in 2 3 4 5 6; do
  e2e_start_again --new
  [ "$E2E_RC" = 0 ] || fail "--new ended with status $E2E_RC"
  e2e_write_new_note "new $n"
  second=$(new_window $old_notes $made)
  [ -n "$second" ] || fail "no window for New number $n"
  made="$made $second"
  inside_area "$second" || fail "New number $n at $(e2e_geometry "$second") is not wholly inside the work area"
  e2e_expect "New number $n on no other note" on_no_note "$second"
done
read -r sx sy sw sh <<<"$(e2e_geometry "$second")"
e2e_expect "the last new note above the first" above "$second" "$first"
note "New after New: five more notes, each on no other note, the last at $sx,$sy"
shot new-second

# --- hovering shows the tools on the screen
# tools_on_screen TITLE...: from a snapshot, each of these tool windows shown
# and wholly inside 1024x768.
tools_on_screen() {
  e2e_snapshot
  local t x y w h bad=""
  for t in "$@"; do
    read -r x y w h <<<"$(e2e_snap_geometry "$t")"
    [ -n "$x" ] || { bad="$bad $t(not shown)"; continue; }
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1024 ] && [ $((y + h)) -le 768 ] || bad="$bad $t($x,$y ${w}x$h)"
  done
  [ -z "$bad" ] || echo "tools off the screen:$bad"
}
check_tools() { # NOTE_X NOTE_Y KEEP_X KEEP_Y WHAT TOOL...
  local what=$5
  e2e_hover_until_outer "$1" "$2" "$3" "$4"
  shift 5
  sleep 0.2
  local problems; problems=$(tools_on_screen "$@")
  shot "tools-${what// /-}"
  e2e_keepalive_stop
  [ -z "$problems" ] || fail "$what: $problems"
}
# Kept up from a point of the right ghost, or of the delete strip.
check_tools $((sx + sw / 2)) $((sy + sh / 2)) $((sx - 12)) $((sy + sh / 2)) "new note" "${E2E_OUTER_TITLES[@]}"
check_tools 100 410 12 410 "note at the left edge" FormOuterLeft FormOuterTop FormOuterLock
check_tools 950 750 834 750 "note at the bottom-right corner" FormOuterLeft FormOuterTop FormOuterLock
note "the tools of a new note stand wholly on the screen; so do those acting on notes at its edges"

e2e_choose_menu_item 7
e2e_wait_exit || fail "Exit ended the program with status $?"
texts=$(tr -d '\r' <"$E2E_APP/data.txt" | sed -n 's/^text=//p')
grep -qx 'first new' <<<"$texts" && grep -qx 'new 6' <<<"$texts" || fail "data.txt lacks the new notes: $texts"
e2e_pass
