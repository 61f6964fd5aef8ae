# What two computers do at once to the notes of one synchronised folder,
# played on machines "one" and "two" of sync_lib.sh. The caller starts the
# machines and the synchroniser and defines sync_pause and sync_resume (the
# synchroniser stops carrying changes, and starts again). After each scenario
# every text typed on either side must be in data.txt on both machines, both
# files must hold the same notes, and each screen must show its file's notes
# at their places (sync_settle).
#
# SYNC_TRIES: how many times the edits of different notes are tried.

# A note section with an id, as a file written by the program holds it.
sync_section() { # sync_section N ID X Y TEXT
  printf '[%s]\r\nx=%s\r\ny=%s\r\nw=178\r\nh=33\r\ncolor=8454143\r\nalpha=255\r\nfontsize=8\r\nfontname=Tahoma\r\ntext=%s\r\naa=0\r\nid=%s\r\n' \
    "$1" "$3" "$4" "$5" "$2"
}
# The notes both machines start with, out of the way of where New puts notes
# (the top-left corner) and with room beside each for a second version.
sync_write_start_files() {
  local dir=$1
  {
    sync_section 0 note-edit-one 50 250 "edit one"
    sync_section 1 note-edit-two 300 250 "edit two"
    sync_section 2 note-drag-one 550 250 "drag one"
    sync_section 3 note-drag-two 800 250 "drag two"
    sync_section 4 note-same-text 50 410 "same text"
    sync_section 5 note-paused 550 410 "paused"
    sync_section 6 note-delete-edit 50 570 "deleted there, edited here"
    sync_section 7 note-delete 300 570 "deleted"
  } >"$dir/data.txt"
  # The grid off, so that a drag lands where it was dropped.
  printf '[Settings]\r\nHusenSpace=5\r\nBorderWidth=5\r\nEnableGrid=0\r\nGridSize=10\r\nLock=0\r\n' >"$dir/wrenpad.ini"
}
expect_text "edit one" "edit two" "drag one" "drag two" "same text" "paused" "deleted there, edited here" "deleted"

notes_count() { notes_in "$(sync_data "$1")" | grep -c . || true; }

# --- edits of different notes on both sides within 0.1 s
scenario_different_notes() {
  local try old_one="edit one" old_two="edit two" a b lost=0
  for try in $(seq "${SYNC_TRIES:-10}"); do
    a="one's edit $try" b="two's edit $try"
    open_editor one 50 250 "$a"
    open_editor two 300 250 "$b"
    at_once press_ok one -- press_ok two
    wait_editors_closed one two
    forget_text "$old_one"; forget_text "$old_two"
    expect_text "$a" "$b"
    old_one=$a old_two=$b
    sync_settle "edits of different notes at once, try $try" || lost=$((lost + 1))
  done
  note "edits of different notes at once: $lost of ${SYNC_TRIES:-10} tries not settled with both edits"
}

# --- drags of different notes at once
scenario_drags() {
  grab_note one 550 250 0 40
  grab_note two 800 250 0 40
  at_once release_note one -- release_note two
  on one xdotool mousemove 900 700
  on two xdotool mousemove 900 700
  # Each drop on its own screen first: a copy slow to take its release would
  # otherwise leave both files alike, and so settled, without its drag.
  dropped() { [ -n "$(note_window "$1" "$2" "$3")" ]; }
  e2e_wait_for "one's drop on its screen" dropped one 550 290
  e2e_wait_for "two's drop on its screen" dropped two 800 290
  sync_settle "drags at once" || true
  local m
  for m in one two; do
    [ "$(note_place "$m" note-drag-one)" = "550 290" ] || scenario_fail "drags at once: one's drag is not in data.txt on $m: $(note_place "$m" note-drag-one)"
    [ "$(note_place "$m" note-drag-two)" = "800 290" ] || scenario_fail "drags at once: two's drag is not in data.txt on $m: $(note_place "$m" note-drag-two)"
  done
}

# --- New on both at once
scenario_new() {
  local before; before=$(notes_count one)
  new_note one "new on one"
  new_note two "new on two"
  at_once press_ok one -- press_ok two
  wait_editors_closed one two
  expect_text "new on one" "new on two"
  sync_settle "New on both at once" || true
  [ "$(notes_count one)" = $((before + 2)) ] ||
    { scenario_fail "New on both at once: $(notes_count one) notes, not $((before + 2))"; sync_show_state; }
}

# both_versions WHAT TEXT_ONE TEXT_TWO: the note changed on both sides at
# once ends as two notes on both machines, one with each text, never three.
both_versions() {
  local what=$1 m t
  for m in one two; do
    for t in "$2" "$3"; do
      [ "$(count_text "$(sync_data "$m")" "$t")" = 1 ] ||
        scenario_fail "$what: $(count_text "$(sync_data "$m")" "$t") notes on $m hold '$t', not 1"
    done
  done
}

# --- the same note's text on both sides at once
scenario_same_note() {
  local before; before=$(notes_count one)
  open_editor one 50 410 "same note, one's text"
  open_editor two 50 410 "same note, two's text"
  at_once press_ok one -- press_ok two
  wait_editors_closed one two
  forget_text "same text"
  expect_text "same note, one's text" "same note, two's text"
  sync_settle "the same note's text on both sides at once" || true
  both_versions "the same note's text on both sides at once" "same note, one's text" "same note, two's text"
  [ "$(notes_count one)" = $((before + 1)) ] ||
    { scenario_fail "the same note's text on both sides at once: $(notes_count one) notes, not $((before + 1)) (both versions, once each)"; sync_show_state; }
}

# --- the synchroniser paused for 30 s while both sides edit, then resumed:
# each side changes a note of its own and both change one note
scenario_paused() {
  local before started; before=$(notes_count one)
  sync_pause
  started=$(e2e_now_ms)
  local one_old two_old
  one_old=$(notes_in "$(sync_data one)" | awk -F'|' '$1 == "note-edit-one" {print $4}')
  two_old=$(notes_in "$(sync_data two)" | awk -F'|' '$1 == "note-edit-two" {print $4}')
  open_editor one 50 250 "one's edit while paused"
  press_ok one
  open_editor two 300 250 "two's edit while paused"
  press_ok two
  wait_editors_closed one two
  open_editor one 550 410 "paused, one's text"
  press_ok one
  open_editor two 550 410 "paused, two's text"
  press_ok two
  wait_editors_closed one two
  forget_text "$one_old"; forget_text "$two_old"; forget_text paused
  expect_text "one's edit while paused" "two's edit while paused" "paused, one's text" "paused, two's text"
  # Paused for 30 s in all, as a laptop is off the network for a while.
  while [ "$(($(e2e_now_ms) - started))" -lt 30000 ]; do sleep 0.5; done
  sync_resume
  SYNC_ACTION_MS=$(e2e_now_ms)
  sync_settle "a pause of 30 s with edits on both sides" || true
  both_versions "a pause of 30 s with the same note changed on both sides" "paused, one's text" "paused, two's text"
  [ "$(notes_count one)" = $((before + 1)) ] ||
    scenario_fail "a pause of 30 s: $(notes_count one) notes, not $((before + 1))"
}

# --- a delete on one side while the other edits: one deletes a note that
# two does not touch, then deletes the note that two edits at that moment
scenario_delete() {
  point_at_delete one 300 570
  on one xdotool click 1
  forget_text deleted
  SYNC_ACTION_MS=$(e2e_now_ms)
  sync_settle "a delete on one side" || true
  local m
  for m in one two; do
    [ "$(count_text "$(sync_data "$m")" deleted)" = 0 ] || scenario_fail "a delete on one side: the note is still in data.txt on $m"
  done
  open_editor two 50 570 "edited here while deleted there"
  point_at_delete one 50 570
  at_once on one xdotool click 1 -- press_ok two
  wait_editors_closed two
  forget_text "deleted there, edited here"
  expect_text "edited here while deleted there"
  # The note deleted on one side and changed on the other is kept, as changed.
  sync_settle "a delete on one side while the other edits that note" || true
  # The deleted note is kept in the trash beside data.txt, on both machines.
  for m in one two; do
    [ -f "$(sync_folder "$m")/deleted.txt" ] && tr -d '\r' <"$(sync_folder "$m")/deleted.txt" | grep -qx "text=deleted" ||
      scenario_fail "a delete on one side: the deleted note is not in deleted.txt on $m"
  done
}

# --- one side killed with -9 after an edit: the edit is on disk (saved
# 0.15 s after the change) and reaches the other side; meanwhile the other
# side edits too; the killed side starts again and shows both
scenario_kill() {
  local old_two old_one
  old_two=$(notes_in "$(sync_data two)" | awk -F'|' '$1 == "note-edit-two" {print $4}')
  old_one=$(notes_in "$(sync_data one)" | awk -F'|' '$1 == "note-edit-one" {print $4}')
  open_editor two 300 250 "two's edit before the kill"
  press_ok two
  wait_editors_closed two
  saved_on_two() { [ "$(count_text "$(sync_data two)" "two's edit before the kill")" = 1 ]; }
  e2e_wait_for "two's edit in its data.txt" saved_on_two
  sync_kill_program two
  forget_text "$old_two"
  expect_text "two's edit before the kill"
  open_editor one 50 250 "one's edit while two is down"
  press_ok one
  wait_editors_closed one
  forget_text "$old_one"
  expect_text "one's edit while two is down"
  arrived_on_one() { [ "$(count_text "$(sync_data one)" "two's edit before the kill")" = 1 ]; }
  arrived_on_two() { [ "$(count_text "$(sync_data two)" "one's edit while two is down")" = 1 ]; }
  local deadline=$(($(e2e_now_ms) + 20000))
  until arrived_on_one && arrived_on_two; do
    [ "$(e2e_now_ms)" -lt "$deadline" ] || { scenario_fail "one side killed with -9: the edits did not cross within 20 s"; sync_show_state; break; }
    sleep 0.2
  done
  sync_start_program two
  SYNC_ACTION_MS=$(e2e_now_ms)
  sync_settle "one side killed with -9 after an edit, started again" || true
}

# Runs every scenario (or those named in SYNC_SCENARIOS, in that order, to
# look into one of them), then watches both folders for a minute.
sync_run_scenarios() {
  local t0 s; t0=$(e2e_now_ms)
  for s in ${SYNC_SCENARIOS:-different_notes drags new same_note paused delete kill}; do
    "scenario_$s"
  done
  note "scenarios done in $((($(e2e_now_ms) - t0) / 1000)) s"
  SYNC_ACTION_MS=$(e2e_now_ms)
  sync_settle "the end" || true
  sync_quiet "${SYNC_QUIET_SECONDS:-60}"
}
