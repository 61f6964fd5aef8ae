# A runtime folder that another user took first. Without XDG_RUNTIME_DIR the
# program keeps its lock and hand-over socket in <temporary folder>/wrenpad-<uid>,
# a name anyone can guess in a temporary folder that every user may write to.
# Whatever another user put there first (a folder open to all, a listening
# socket, a symbolic link to a folder of the user's own), the program, run as
# an unprivileged user, uses none of it: it prints one line naming the path
# and the cause, keeps its lock in a folder of the user's own cache instead
# (~/.cache/wrenpad/run-<host>) and runs with its notes without waiting; a
# later start finds it there (one copy per folder); what the other user made
# stays as it was.
source "$(dirname "$0")/lib.sh"

if [ "$(id -u)" != 0 ]; then
  echo "SKIP: $(basename "$0") needs root, to make files of another user and run the program as an unprivileged one" >&2
  exit 77
fi
e2e_require setpriv python3 md5sum
user=$(id -u nobody 2>/dev/null) || { echo "SKIP: $(basename "$0"): no user nobody" >&2; exit 77; }
squatter=$(id -u daemon 2>/dev/null) || { echo "SKIP: $(basename "$0"): no user daemon" >&2; exit 77; }

e2e_start_display
# The program, its notes and a shared temporary folder, where the
# unprivileged user can reach them.
chmod 755 "$E2E_TMP"
program="$E2E_TMP/bin/wrenpad"
mkdir -p "$E2E_TMP/bin" "$E2E_TMP/notes" "$E2E_TMP/home"
cp "$E2E_BINARY_DIR/wrenpad" "$program"
e2e_write_crlf "$E2E_TMP/notes/data.txt" \
  "[0]" x=300 y=300 w=178 h=33 color=8454143 alpha=255 fontsize=8 fontname=Tahoma "text=mine" aa=0
chown -R "$user:$user" "$E2E_TMP/notes" "$E2E_TMP/home"
shared_tmp="$E2E_TMP/tmp"
mkdir -m 1777 "$shared_tmp"
name="$shared_tmp/wrenpad-$user"

as_squatter() { setpriv --reuid="$squatter" --regid="$squatter" --clear-groups -- "$@"; }
# The squatter's listening socket, kept open until the test ends.
listen_at() {
  # Started directly, so that $! is the listening process itself.
  setpriv --reuid="$squatter" --regid="$squatter" --clear-groups -- /usr/bin/python3 -c '
import socket, sys, time
s = socket.socket(socket.AF_UNIX)
s.bind(sys.argv[1]); s.listen(8)
while True: time.sleep(60)' "$1" >/dev/null 2>&1 &
  E2E_PIDS+=($!)
  local i
  for i in $(seq 100); do [ -S "$1" ] && return 0; sleep 0.05; done
  fail "the squatter's socket did not come up"
}

# squat KIND: what the other user puts at the program's name first.
squat() {
  rm -rf "$name"
  case $1 in
    folder) as_squatter mkdir -m 777 "$name" ;;
    socket) listen_at "$name" ;;
    link)
      mkdir -p -m 700 "$E2E_TMP/home/own"
      chown "$user:$user" "$E2E_TMP/home/own"
      as_squatter ln -s "$E2E_TMP/home/own" "$name" ;;
  esac
}
# What stands at a path, and what is in it where it is (or leads to) a folder.
look_at() { stat -c '%F %u %a %N' "$1"; [ ! -d "$1" ] || ls -lA "$1/"; }
causes=(
  "folder:belongs to user $squatter, not to user $user"
  "socket:is not a folder"
  "link:is a symbolic link"
)

for entry in "${causes[@]}"; do
  kind=${entry%%:*} cause=${entry#*:}
  squat "$kind"
  before=$(look_at "$name")
  : >"$E2E_TMP/wrenpad.log"
  started=$(e2e_now_ms)
  (cd "$E2E_TMP/notes" && exec env -u XDG_RUNTIME_DIR TMPDIR="$shared_tmp" HOME="$E2E_TMP/home" \
    setpriv --reuid="$user" --regid="$user" --clear-groups -- "$program" --data-dir "$E2E_TMP/notes") \
    >>"$E2E_TMP/wrenpad.log" 2>&1 &
  WRENPAD_PID=$!
  E2E_OUTER_IDS="" E2E_LOCK_ID=""
  said() { grep -q "\"$name\" $cause" "$E2E_TMP/wrenpad.log"; }
  e2e_wait_for "the line naming the $kind in the way" said
  said_after=$(($(e2e_now_ms) - started))
  one_note() { [ "$(e2e_window_count FormHusen)" = 1 ]; }
  e2e_wait_for "the program to run with its note, beside the $kind" one_note
  kill -0 "$WRENPAD_PID" || fail "the program ended beside the $kind: $(cat "$E2E_TMP/wrenpad.log")"
  lines=$(grep -v '^QStandardPaths' "$E2E_TMP/wrenpad.log" | grep -c . || true)
  [ "$lines" = 1 ] || fail "not one line beside the $kind: $(cat "$E2E_TMP/wrenpad.log")"
  after=$(look_at "$name")
  [ "$after" = "$before" ] || fail "the squatter's $kind was changed: $before / $after"
  note "beside another user's $kind (said after $said_after ms): $(grep -v '^QStandardPaths' "$E2E_TMP/wrenpad.log")"
  fallback="$E2E_TMP/home/.cache/wrenpad/run-$(hostname)"
  [ "$(stat -c '%u %a %F' "$fallback")" = "$user 700 directory" ] ||
    fail "the folder used instead is $(stat -c '%u %a %F' "$fallback" 2>&1)"
  grep -q "instead, where later starts find it" "$E2E_TMP/wrenpad.log" ||
    fail "the line does not say where the lock is kept: $(cat "$E2E_TMP/wrenpad.log")"
  # A later start finds the running copy: here it asks it to end.
  rc=0
  env -u XDG_RUNTIME_DIR TMPDIR="$shared_tmp" HOME="$E2E_TMP/home" \
    setpriv --reuid="$user" --regid="$user" --clear-groups -- timeout 30 "$program" --data-dir "$E2E_TMP/notes" --quit \
    >>"$E2E_TMP/quit.log" 2>&1 || rc=$?
  [ $rc = 0 ] || fail "--quit beside the $kind ended with status $rc: $(cat "$E2E_TMP/quit.log")"
  e2e_wait_exit || fail "the program ended with status $? after --quit beside the $kind"
  tr -d '\r' <"$E2E_TMP/notes/data.txt" | grep -qx "text=mine" || fail "data.txt lost the note"
  after=$(look_at "$name")
  [ "$after" = "$before" ] || fail "the squatter's $kind was changed at the end: $before / $after"
done

# And without anyone in the way, the same user's program makes the folder its
# own (mode 700) and a later start hands over to it.
rm -rf "$name"
(cd "$E2E_TMP/notes" && exec env -u XDG_RUNTIME_DIR TMPDIR="$shared_tmp" HOME="$E2E_TMP/home" \
  setpriv --reuid="$user" --regid="$user" --clear-groups -- "$program" --data-dir "$E2E_TMP/notes") \
  >>"$E2E_TMP/wrenpad.log" 2>&1 &
WRENPAD_PID=$!
E2E_OUTER_IDS="" E2E_LOCK_ID=""
e2e_wait_for "the program's note" one_note
[ "$(stat -c '%u %a %F' "$name")" = "$user 700 directory" ] || fail "the runtime folder is $(stat -c '%u %a %F' "$name")"
rc=0
env -u XDG_RUNTIME_DIR TMPDIR="$shared_tmp" HOME="$E2E_TMP/home" \
  setpriv --reuid="$user" --regid="$user" --clear-groups -- timeout 30 "$program" --data-dir "$E2E_TMP/notes" --quit || rc=$?
[ $rc = 0 ] || fail "--quit ended with status $rc"
e2e_wait_exit || fail "the program ended with status $? after --quit"
note "with nothing in the way the folder is the user's own (mode 700), and --quit reached the copy"
e2e_pass
