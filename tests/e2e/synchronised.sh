# Two computers whose notes folders Syncthing keeps in step: two Syncthing
# instances on 127.0.0.1 (no discovery, relays or NAT), each with a home of
# its own, and a copy of the program on each folder with a display, home and
# runtime folder of its own. Both sides change notes at once in every way
# (sync_scenarios.sh); nothing typed on either side is lost from either
# screen or file, both converge, and once settled nothing writes for a
# minute. Syncthing settles a clash by keeping the newer file and renaming
# the other to data.sync-conflict-DATE-TIME-DEVICE.txt on both sides.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/sync_lib.sh"
source "$(dirname "$0")/sync_scenarios.sh"

sync_start_machine one
sync_start_machine two
sync_write_start_files "$(sync_folder one)"
cp -p "$(sync_folder one)"/* "$(sync_folder two)/"
st_start one two
note "two Syncthing instances connected on 127.0.0.1"

sync_pause() { st_pause one; st_pause two; }
sync_resume() { st_resume one; st_resume two; }
# Syncthing puts off a file that changed since its last scan ("file modified
# but not rescanned") by a minute when its watcher's scan came first: a scan
# asked for now does what that retry would.
sync_nudge() { st_api one POST "/rest/db/scan?folder=notes" >/dev/null || true; st_api two POST "/rest/db/scan?folder=notes" >/dev/null || true; }

sync_start_program one
# The palette file the first copy makes reaches the second before it starts,
# as on a computer that joins later (two copies that both make it at once
# would only give Syncthing a clash of identical files to settle).
colors_arrived() { [ -f "$(sync_folder two)/wrenpad.colors" ]; }
e2e_wait_quietly 5000 colors_arrived || { sync_nudge; e2e_wait_quietly 55000 colors_arrived; } ||
  fail "wrenpad.colors was not carried to machine two within 60 s"
sync_start_program two
SYNC_ACTION_MS=$(e2e_now_ms)
sync_settle "the start" || sync_finish

sync_run_scenarios
sync_finish
