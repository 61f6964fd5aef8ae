# The same two computers as synchronised.sh, with Unison instead of
# Syncthing and other rules for a clash: the test runs `unison -batch` between
# the two notes folders again and again, and a file changed on both sides
# since the last run is settled in favour of machine one's, whatever its
# time, with no copy of the other (-prefer ROOT). Machine two's copy of the
# program then finds its file replaced by one written before it had seen its
# own change, and nothing of that change may be lost. Unison moves changes
# every 0.3 s plus the time of a run.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/sync_lib.sh"
source "$(dirname "$0")/sync_scenarios.sh"

sync_start_machine one
sync_start_machine two
sync_write_start_files "$(sync_folder one)"
cp -p "$(sync_folder one)"/* "$(sync_folder two)/"

sync_pause() { unison_pause; }
sync_resume() { unison_resume; }

unison_start one two -prefer "$(sync_folder one)"
sync_start_program one
colors_arrived() { [ -f "$(sync_folder two)/wrenpad.colors" ]; }
e2e_wait_for "wrenpad.colors carried to machine two" colors_arrived
sync_start_program two
SYNC_ACTION_MS=$(e2e_now_ms)
sync_settle "the start" || sync_finish

# Unison runs about twice a second here, so a file written again and again
# shows within seconds: half a minute of watching serves (synchronised.sh
# watches the full minute).
SYNC_QUIET_SECONDS=${SYNC_QUIET_SECONDS:-30}
sync_run_scenarios
sync_finish
