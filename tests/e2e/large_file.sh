# A data file of many notes (E2E_LARGE_NOTES, 20,000 unless told): the tray
# icon comes at once while the file is read and its notes are shown a slice
# at a time; the program ends at any moment of that start, on SIGTERM, SIGINT
# and --quit, and data.txt then holds every note of the file, shown or not,
# with its text. Labelled exit: the sanitizer build runs it too.
source "$(dirname "$0")/lib.sh"

count=${E2E_LARGE_NOTES:-20000}
e2e_start_display
awk -v n="$count" 'BEGIN {
  for (i = 0; i < n; i++)
    printf "[%d]\r\nx=%d\r\ny=%d\r\nw=178\r\nh=33\r\ncolor=8454143\r\ntext=note %d<br>of the file\r\n",
      i, 20 + (i % 40) * 20, 40 + int(i / 40) % 30 * 20, i
}' >"$E2E_TMP/data.txt"

# Every note of the file is in data.txt, each once, with its text.
all_notes_kept() {
  local data="$E2E_APP/data.txt" sections texts
  sections=$(grep -c '^\[[0-9]*\]' "$data" || true)
  texts=$(tr -d '\r' <"$data" | grep -E '^text=note [0-9]+<br>of the file$' | sort -u | wc -l)
  [ "$sections" = "$count" ] && [ "$texts" = "$count" ] ||
    fail "$1: data.txt holds $sections sections and $texts of the $count texts"
}
some_note_shown() { [ -n "$(e2e_search --onlyvisible --limit 1 --pid "$WRENPAD_PID" --name '^FormHusen$')" ]; }
# Ends the program with a signal or --quit and checks that it ended soon, well.
end_with() {
  local how=$1 started status=0
  started=$(e2e_now_ms)
  case $how in
    TERM | INT) kill -"$how" "$WRENPAD_PID" ;;
    quit) (cd "$E2E_APP" && ./wrenpad --quit) >>"$E2E_TMP/wrenpad.log" 2>&1 ;;
  esac
  e2e_wait_exit || status=$?
  [ "$status" = 0 ] || fail "$how: the program ended with status $status"
  local took=$(($(e2e_now_ms) - started))
  # Generous for a loaded machine and the sanitizers; an exit that waits for
  # the whole start takes far longer.
  [ "$took" -lt 10000 ] || fail "$how: the program took $took ms to end"
  note "$how: ended in $took ms"
}

# --- SIGTERM while the notes are shown, once the first ones are there
e2e_start_program "$E2E_TMP/data.txt"
e2e_wait_for "the first notes" some_note_shown
end_with TERM
all_notes_kept "SIGTERM while the notes are shown"
note "SIGTERM during the start: all $count notes kept"

# --- SIGINT as soon as the tray icon is there, likely before the file is
# read: nothing is lost
cp "$E2E_TMP/data.txt" "$E2E_APP/data.txt"
e2e_start_program
end_with INT
all_notes_kept "SIGINT at the start"

# --- --quit from a later start while the notes are shown
e2e_start_program
e2e_wait_for "the first notes" some_note_shown
end_with quit
all_notes_kept "--quit during the start"
e2e_pass
