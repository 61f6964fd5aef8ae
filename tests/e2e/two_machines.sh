# One notes folder on two machines, as a sync service or a network home gives
# it: two copies of the program on the same data folder, each with a runtime
# folder of its own and, with --unshare (root only), a host name and network
# namespace of its own as well. The folder holds a wrenpad.lock that the sync
# service carried over from a third machine, naming a live process there.
# Both copies start at once (nothing waits for that lock, which stays as it
# is), both run and both save; on each machine a later start hands its request
# to that machine's own copy, and --quit ends only that one.
#
# Usage: two_machines.sh [--unshare]
source "$(dirname "$0")/lib.sh"
e2e_require flock md5sum

apart=""
if [ "${1:-}" = --unshare ]; then
  if [ "$(id -u)" != 0 ]; then
    echo "SKIP: $(basename "$0") --unshare gives each copy its own host name with unshare, which needs root" >&2
    exit 77
  fi
  e2e_require unshare nsenter hostname
  if ! unshare --uts --net true 2>/dev/null; then
    echo "SKIP: $(basename "$0") --unshare: this machine does not allow new UTS and network namespaces" >&2
    exit 77
  fi
  apart=1
fi

e2e_start_display
program="$E2E_TMP/bin/wrenpad"
mkdir -p "$E2E_TMP/bin"
cp "$E2E_BINARY_DIR/wrenpad" "$program"
shared="$E2E_TMP/shared notes"
mkdir -p "$shared"
e2e_write_crlf "$shared/data.txt" \
  "[0]" x=300 y=300 w=178 h=33 color=8454143 alpha=255 fontsize=8 fontname=Tahoma "text=shared" aa=0
# The lock file of an older version, as a sync service carries it from the
# laptop: process id, program, host name. The process id is one that lives
# here too (this script), so that nothing could take the lock for stale.
printf '%s\nwrenpad\nlaptop\n' "$$" >"$shared/wrenpad.lock"
carried=$(md5sum <"$shared/wrenpad.lock")

# on MACHINE COMMAND...: runs COMMAND as machine "one" or "two" would: with
# that machine's runtime folder and, with --unshare, as a host of its own
# ("one" stays on this host and its namespaces).
mkdir -m 700 "$E2E_TMP/run-one" "$E2E_TMP/run-two"
on() {
  local machine=$1; shift
  if [ -n "$apart" ] && [ "$machine" = two ]; then
    XDG_RUNTIME_DIR="$E2E_TMP/run-$machine" unshare --uts --net \
      sh -c 'hostname "machine-two" && exec "$0" "$@"' "$@"
  else
    XDG_RUNTIME_DIR="$E2E_TMP/run-$machine" "$@"
  fi
}
# start MACHINE: starts the program there in the background; its process id
# goes into PID_<MACHINE>.
start() {
  local log="$E2E_TMP/wrenpad-$1.log"
  # Started directly, so that $! is the program's own process.
  if [ -n "$apart" ] && [ "$1" = two ]; then
    XDG_RUNTIME_DIR="$E2E_TMP/run-$1" unshare --uts --net \
      sh -c 'hostname "machine-two" && exec "$0" "$@"' "$program" --data-dir "$shared" >>"$log" 2>&1 &
  else
    XDG_RUNTIME_DIR="$E2E_TMP/run-$1" "$program" --data-dir "$shared" >>"$log" 2>&1 &
  fi
  E2E_PIDS+=($!)
  eval "PID_$1=$!"
}
# again MACHINE ARGS...: a later start on that machine; E2E_RC its status.
again() {
  local machine=$1; shift
  E2E_RC=0
  on "$machine" timeout 30 "$program" --data-dir "$shared" "$@" >"$E2E_TMP/again.log" 2>&1 || E2E_RC=$?
}
# as MACHINE FUNCTION ARGS...: runs a helper of lib.sh against that machine's copy.
as() { local machine=$1; shift; WRENPAD_PID=$(eval echo "\$PID_$machine") "$@"; }
notes_shown() { [ "$(as "$1" e2e_window_count FormHusen)" = "$2" ]; }
running() { kill -0 "$(eval echo "\$PID_$1")" 2>/dev/null; }
data_has() { tr -d '\r' <"$shared/data.txt" | grep -qx "$1"; }

# --- both start at once, and both run
start one
start two
for machine in one two; do
  as $machine e2e_wait_for "the tray icon of machine $machine" e2e_tray_icon_present
  e2e_wait_for "the note on machine $machine" notes_shown $machine 1
done
running one && running two || fail "not both copies run: $(cat "$E2E_TMP"/wrenpad-*.log)"
for machine in one two; do
  [ ! -s "$E2E_TMP/wrenpad-$machine.log" ] || fail "machine $machine said: $(cat "$E2E_TMP/wrenpad-$machine.log")"
done
[ "$(e2e_held_locks "$E2E_TMP/run-one" | wc -l)" = 1 ] || fail "machine one holds no lock in its runtime folder"
[ "$(e2e_held_locks "$E2E_TMP/run-two" | wc -l)" = 1 ] || fail "machine two holds no lock in its runtime folder"
[ "$(md5sum <"$shared/wrenpad.lock")" = "$carried" ] || fail "the carried wrenpad.lock was changed"
if [ -n "$apart" ]; then
  [ "$(nsenter --target "$PID_two" --uts hostname)" = machine-two ] || fail "machine two's copy has no host name of its own"
  [ "$(readlink "/proc/$PID_two/ns/net")" != "$(readlink /proc/self/ns/net)" ] || fail "machine two's copy shares the network namespace"
  note "two copies on one folder, one of them on a host of its own (machine-two), both run"
else
  note "two copies on one folder, each with its own runtime folder, both run"
fi
note "the wrenpad.lock carried over from another machine stopped neither and stayed as it was"

# --- a later start on each machine reaches that machine's copy only
again one --hide-all
[ "$E2E_RC" = 0 ] || fail "--hide-all on machine one ended with status $E2E_RC: $(cat "$E2E_TMP/again.log")"
e2e_wait_for "machine one to hide its note" notes_shown one 0
notes_shown two 1 || fail "--hide-all on machine one hid machine two's note"
again two --hide-all
[ "$E2E_RC" = 0 ] || fail "--hide-all on machine two ended with status $E2E_RC"
e2e_wait_for "machine two to hide its note" notes_shown two 0
again one
again two
e2e_wait_for "machine one to show its note again" notes_shown one 1
e2e_wait_for "machine two to show its note again" notes_shown two 1
[ "$(e2e_copies_of "$program")" = 2 ] || fail "$(e2e_copies_of "$program") copies run after the later starts"
note "a later start on each machine handed its request to that machine's copy and ended"

# --- each writes: a new note through the editor, saved a moment later
# write_note MACHINE TEXT: --new on that machine, TEXT typed, OK.
write_note() {
  local machine=$1 text=$2
  again "$machine" --new
  [ "$E2E_RC" = 0 ] || fail "--new on machine $machine ended with status $E2E_RC"
  # Two copies on one display: the other copy's windows may hold the focus a
  # moment longer than the activation takes to arrive.
  as "$machine" e2e_write_new_note --activate --name "the editor on machine $machine" "$text"
}
write_note one "written on one"
e2e_wait_for "machine one's note in data.txt" data_has "text=written on one"
note "machine one saved its new note"

# --- each shows what the other saves: machine two shows machine one's note
# before it writes its own, and its save keeps machine one's note
e2e_wait_for "machine two to show machine one's note" notes_shown two 2
write_note two "written on two"
e2e_wait_for "machine two's note in data.txt" data_has "text=written on two"
data_has "text=written on one" || fail "machine two's save lost machine one's note: $(tr -d '\r' <"$shared/data.txt" | tr '\n' ' ')"
e2e_wait_for "machine one to show machine two's note" notes_shown one 3
note "each copy showed what the other saved, and data.txt holds both notes"

# --- --quit on one machine ends that machine's copy only; each saves at its end
again one --quit
[ "$E2E_RC" = 0 ] || fail "--quit on machine one ended with status $E2E_RC"
status=0
as one e2e_wait_exit || status=$?
[ $status = 0 ] || fail "machine one ended with status $status"
running two || fail "--quit on machine one ended machine two's copy"
again two --quit
[ "$E2E_RC" = 0 ] || fail "--quit on machine two ended with status $E2E_RC"
as two e2e_wait_exit || fail "machine two ended with status $?"
for text in shared "written on one" "written on two"; do
  data_has "text=$text" || fail "data.txt lost the note '$text' at the exits: $(tr -d '\r' <"$shared/data.txt" | tr '\n' ' ')"
done
[ "$(md5sum <"$shared/wrenpad.lock")" = "$carried" ] || fail "the carried wrenpad.lock was changed"
[ -z "$(ls -A "$shared" | grep -v -e '^data.txt$' -e '^wrenpad.lock$' -e '^wrenpad.ini$' -e '^wrenpad.colors$')" ] ||
  fail "the data folder holds more than the program's files: $(ls -A "$shared")"
note "--quit on each machine ended that machine's copy alone; the data folder holds the notes files only"
e2e_pass
