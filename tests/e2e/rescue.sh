# Nothing typed is lost when data.txt cannot be written. For data.txt turned
# into a folder while the program runs, and for a data.txt that the user may
# not write, each ended by Exit from the tray menu and by SIGTERM: text is
# typed into a note, its save fails, an error box says so; the program's end
# keeps every note in the rescue file of the user's state folder and ends with
# a status other than 0; SIGTERM ends it within 5 s although an error box is
# up. The next start offers the kept notes; Yes brings them back (into
# data.txt too), No leaves them aside. In the sanitizer build any report of ASan, UBSan or
# LSan fails the test.
source "$(dirname "$0")/lib.sh"
e2e_require setpriv sha256sum

e2e_start_display
e2e_write_crlf "$E2E_TMP/data.txt" \
  "[0]" x=100 y=100 w=178 h=33 color=8454143 alpha=255 fontsize=8 fontname=Tahoma "text=kept<br>safe" aa=0 id=00000000000000a1 \
  "[1]" x=300 y=300 w=178 h=33 color=16777215 alpha=200 fontsize=9 fontname=Tahoma text=second aa=1 id=00000000000000b2
count_notes() { [ "$(e2e_window_count FormHusen)" = "$1" ]; }

# An error box, or the question at start.
a_box() { [ -n "$(e2e_boxes)" ]; }
no_box() { [ -z "$(e2e_boxes)" ]; }
answer_box() { # KEY
  local box; box=$(e2e_boxes | head -n1)
  [ -z "$box" ] || xdotool windowactivate --sync "$box" key "$1" 2>/dev/null || true
}

# The rescue file is named after the data folder's canonical path.
E2E_APP="$E2E_TMP/app"
mkdir -p "$E2E_APP"
key=$(printf %s "$(realpath "$E2E_APP")" | sha256sum | cut -c1-16)
RESCUE="$XDG_STATE_HOME/wrenpad/$key.rescue"
rescue_has() { [ -f "$RESCUE" ] && tr -d '\r' <"$RESCUE" | grep -qxF "text=$1"; }
data_has() { [ -f "$E2E_APP/data.txt" ] && tr -d '\r' <"$E2E_APP/data.txt" | grep -qxF "text=$1"; }

# Opens the editor on the note at (300, 300) with a double-click, types at
# the end of its text, and closes it with Ok: the change to save.
type_into_second_note() {
  e2e_open_editor 310 315
  sleep 0.3
  xdotool key ctrl+End
  xdotool type --delay 30 "$1"
  e2e_editor_ok "$E2E_EDITOR"
  e2e_wait_for "the editor to close" e2e_no_editor
}

# Starts the program; "as-user": without root's power over permission bits.
start() {
  [ "${1:-}" = as-user ] && [ "$(id -u)" = 0 ] && E2E_LAUNCH="setpriv --bounding-set=-dac_override,-dac_read_search --"
  e2e_start_program
  E2E_LAUNCH=""
}

for kind in folder read-only; do
  for way in Exit SIGTERM; do
    what="data.txt $kind, $way"; [ $kind = folder ] && what="data.txt turned into a folder, $way"
    typed="second, typed with data.txt $kind before $way"
    rm -rf "$XDG_STATE_HOME" "$E2E_APP/data.txt" 2>/dev/null || true
    cp "$E2E_TMP/data.txt" "$E2E_APP/data.txt"
    # Written an hour ago, before anything failed.
    touch -d '-1 hour' "$E2E_APP/data.txt"
    : >"$E2E_TMP/wrenpad.log"

    if [ $kind = read-only ]; then
      chmod a-w "$E2E_APP/data.txt"
      start as-user
    else
      start
    fi
    e2e_wait_for "the two stored notes" count_notes 2
    if [ $kind = folder ]; then
      rm "$E2E_APP/data.txt"
      mkdir -p "$E2E_APP/data.txt/in the way"
    fi

    type_into_second_note "${typed#second}"
    e2e_wait_for "$what: the error box of the failed save" a_box
    e2e_wait_for "$what: the typed note in the rescue file" rescue_has "$typed"
    [ "$(stat -c %a "$RESCUE")" = 600 ] || fail "$what: the rescue file has mode $(stat -c %a "$RESCUE")"
    [ "$(stat -c %a "$XDG_STATE_HOME/wrenpad")" = 700 ] || fail "$what: the state folder has mode $(stat -c %a "$XDG_STATE_HOME/wrenpad")"
    note "$what: the failed save showed a box and kept the notes in $(basename "$RESCUE")"

    status=0
    if [ $way = Exit ]; then
      answer_box Return
      e2e_wait_for "$what: the box to close" no_box
      e2e_choose_menu_item 7
      # Each box of the exit is answered until the program has ended.
      deadline=$(($(e2e_now_ms) + 20000))
      while kill -0 "$WRENPAD_PID" 2>/dev/null && [ "$(e2e_now_ms)" -lt "$deadline" ]; do
        answer_box Return
        sleep 0.3
      done
      e2e_wait_exit || status=$?
    else
      # The box of the failed save is still up: nobody answers it.
      a_box || fail "$what: the error box went before SIGTERM"
      kill -TERM "$WRENPAD_PID"
      deadline=$(($(e2e_now_ms) + 5000))
      while kill -0 "$WRENPAD_PID" 2>/dev/null && [ "$(e2e_now_ms)" -lt "$deadline" ]; do sleep 0.05; done
      kill -0 "$WRENPAD_PID" 2>/dev/null && fail "$what: the program still runs 5 s after SIGTERM"
      e2e_wait_exit || status=$?
      grep -qF "Your notes are kept in \"$RESCUE\"" "$E2E_TMP/wrenpad.log" ||
        fail "$what: standard error does not say where the notes are: $(cat "$E2E_TMP/wrenpad.log")"
    fi
    [ $status != 0 ] || fail "$what: the program ended with status 0"
    e2e_no_sanitizer_report "$what"
    for text in 'kept<br>safe' "$typed"; do
      rescue_has "$text" || fail "$what: the rescue file lacks text=$text: $(cat "$RESCUE")"
    done
    note "$what: status $status; the rescue file holds every note"

    # The next start, with data.txt that can be written again (a folder in
    # its place is gone, the file may be written: neither written since).
    if [ $kind = folder ]; then rm -rf "$E2E_APP/data.txt"; else chmod u+w "$E2E_APP/data.txt"; fi
    answer=Return; [ "$kind $way" != "folder SIGTERM" ] || answer=Escape
    start
    e2e_wait_for "$what: the offer of the kept notes" a_box
    answer_box $answer
    e2e_wait_for "$what: the offer to close" no_box
    if [ $answer = Return ]; then
      e2e_wait_for "$what: the typed note in data.txt after Yes" data_has "$typed"
      data_has 'kept<br>safe' || fail "$what: data.txt lacks the first note after Yes"
      e2e_wait_for "$what: the two notes on screen" count_notes 2
      note "$what: Yes at the next start brought the notes back"
    else
      sleep 1
      expected=2; [ $kind = read-only ] || expected=0
      count_notes $expected || fail "$what: No brought notes: $(e2e_window_count FormHusen) shown"
      note "$what: No at the next start left them aside"
    fi
    [ ! -e "$RESCUE" ] || fail "$what: the rescue file is still there to be offered"
    tr -d '\r' <"$RESCUE.old" | grep -qxF "text=$typed" || fail "$what: the notes were not kept aside"
    e2e_choose_menu_item 7
    status=0; e2e_wait_exit || status=$?
    [ $status = 0 ] || fail "$what: the start after ended with status $status"
    e2e_no_sanitizer_report "$what, the next start"
  done
done

e2e_pass
