# A note shown again (Show all after Hide all) keeps its place while the
# window manager takes its window in, and a move made through the window
# manager afterwards (Alt and a drag) is the note's new place: in the window
# and in data.txt. Some window managers report the window at the screen's
# corner for a moment while they take it in, others report nothing at all:
# both must end the hold.
source "$(dirname "$0")/lib.sh"

e2e_start_display
{
  e2e_note_section 0 note-shown-again 300 300 "shown again"
  e2e_note_section 1 note-first 600 300 "shown once"
} >"$E2E_TMP/data.txt"
e2e_write_crlf "$E2E_TMP/wrenpad.ini" "[Settings]" HusenSpace=5 BorderWidth=5 EnableGrid=0 GridSize=10 Lock=0
e2e_start_program "$E2E_TMP/data.txt" "$E2E_TMP/wrenpad.ini"
count_notes() { [ "$(e2e_window_count FormHusen)" = "$1" ]; }
note_at() { [ -n "$(e2e_note_at "$1" "$2")" ]; }
e2e_wait_for "the stored notes" count_notes 2
e2e_wait_for "the note at 300,300" note_at 300 300

# stored ID: "x y" of note ID in data.txt.
stored() {
  tr -d '\r' <"$E2E_APP/data.txt" | awk -v id="$1" '
    /^\[/ { if (mine) exit; x = y = ""; next }
    /^x=/ { x = substr($0, 3) } /^y=/ { y = substr($0, 3) }
    /^id=/ { mine = (substr($0, 4) == id) }
    END { if (mine) print x, y }'
}
stored_at() { [ "$(stored "$1")" = "$2 $3" ]; }

# alt_drag X Y DX DY: the window manager's own move of the note window at
# (X, Y): the pointer pressed inside it with Alt held and moved by (DX, DY) in
# steps. A press that the window manager takes before it has seen the pointer
# over the window moves nothing: the drag is made again then.
alt_drag() {
  local x=$1 y=$2 dx=$3 dy=$4 i try
  for try in 1 2 3; do
    xdotool mousemove $((x + 40)) $((y + 10))
    xdotool keydown alt
    xdotool mousedown 1
    for i in 1 2 3 4 5 6 7 8 9 10; do xdotool mousemove $((x + 40 + dx * i / 10)) $((y + 10 + dy * i / 10)); sleep 0.03; done
    xdotool mouseup 1
    xdotool keyup alt
    xdotool mousemove 900 700
    e2e_wait_quietly 3000 note_at $((x + dx)) $((y + dy)) && return 0
  done
}

# --- hidden and shown again: back at its place, and so stored
e2e_choose_menu_item 5
e2e_wait_for "Hide all" count_notes 0
e2e_choose_menu_item 4
e2e_wait_for "Show all" count_notes 2
e2e_wait_for "the note shown again at its place" note_at 300 300
e2e_wait_for "the note's place in data.txt" stored_at note-shown-again 300 300
note "shown again at 300,300"

# --- moved with the window manager's own drag
alt_drag 300 300 120 90
e2e_wait_for "the window manager's move of the note shown again" note_at 420 390
e2e_wait_for "the window manager's move in data.txt" stored_at note-shown-again 420 390
note "moved through $E2E_WM to 420,390: so in data.txt"

# --- and a note shown once, for the window manager's move alone
alt_drag 600 300 -60 120
e2e_wait_for "the window manager's move of the other note" note_at 540 420
e2e_wait_for "the other note's move in data.txt" stored_at note-first 540 420
note "a note never hidden, moved through $E2E_WM: so in data.txt"

e2e_pass
