# A notes folder shared with another user: two throw-away users A and B in one
# group, a folder of mode 2770 (as a team's shared folder is), A running the
# program on it and B attacking what A's program reads and writes there:
# - B's link as data.txt.bak to A's ~/.bashrc, with a data.txt whose sections
#   have a gap (so that a backup is due): A starts and quits;
# - B replaces data.txt by a link to A's ~/.bashrc while A runs;
# - B renames a file of B's over A's temporary file the moment it appears;
# - B's named pipe (FIFO) as data.txt, wrenpad.ini or wrenpad.colors, at start
#   and while A runs.
# After each, A's home files are unchanged, A's notes are in a real data.txt,
# and the program, on SIGTERM, ends within 5 s. The first start in the folder
# tells A once, in a box, that others can write in it; later starts print it
# only. Needs root, to make the users (skipped otherwise).
source "$(dirname "$0")/lib.sh"

if [ "$(id -u)" != 0 ]; then
  echo "SKIP: $(basename "$0") needs root, to make two users and a group" >&2
  exit 77
fi
e2e_require setpriv useradd userdel groupadd groupdel md5sum xclip
[ -x /usr/bin/python3 ] || { echo "SKIP: $(basename "$0") needs /usr/bin/python3" >&2; exit 77; }

tag=$$
group_name="wrpg$tag" user_a="wrpa$tag" user_b="wrpb$tag"
remove_users() {
  [ -n "$WRENPAD_PID" ] && kill -9 "$WRENPAD_PID" 2>/dev/null || true
  for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  userdel "$user_a" 2>/dev/null || true
  userdel "$user_b" 2>/dev/null || true
  groupdel "$group_name" 2>/dev/null || true
}
trap 'status=$?; [ $status = 0 ] || { echo "--- program output ---"; cat "$E2E_TMP/wrenpad.log"; [ ! -s "$E2E_TMP/b.log" ] || { echo "--- B:"; head -c 2000 "$E2E_TMP/b.log"; }; } 2>/dev/null; remove_users; (exit $status); e2e_cleanup' EXIT
groupadd "$group_name"
useradd -M -N -g "$group_name" -d "$E2E_TMP/home-a" -s /bin/sh "$user_a"
useradd -M -N -g "$group_name" -d "$E2E_TMP/home-b" -s /bin/sh "$user_b"
uid_a=$(id -u "$user_a")

e2e_start_display
chmod 755 "$E2E_TMP"
mkdir -p "$E2E_TMP/bin"
cp "$E2E_BINARY_DIR/wrenpad" "$E2E_TMP/bin/"
[ -f "$E2E_BINARY_DIR/lock.bmp" ] && cp "$E2E_BINARY_DIR/lock.bmp" "$E2E_TMP/bin/"
home="$E2E_TMP/home-a"
mkdir -m 700 "$home" "$E2E_TMP/home-b" "$E2E_TMP/run-a"
printf '# A'"'"'s shell settings\nexport EDITOR=vi\n' >"$home/.bashrc"
printf '# A'"'"'s profile\n' >"$home/.profile"
chown -R "$user_a:$group_name" "$home" "$E2E_TMP/run-a"
chown "$user_b:$group_name" "$E2E_TMP/home-b"
shared="$E2E_TMP/shared"
mkdir "$shared"
chown "$user_a:$group_name" "$shared"
chmod 2770 "$shared"
home_sums() { (cd "$home" && md5sum .bashrc .profile); }
home_before=$(home_sums)

as_b() { setpriv --reuid="$user_b" --regid="$group_name" --init-groups -- sh -c "umask 007; $1"; }
as_a() { setpriv --reuid="$user_a" --regid="$group_name" --init-groups -- sh -c "umask 007; $1"; }

# A's program on the shared folder, with A's own home and runtime folder.
start_a() {
  : >"$E2E_TMP/wrenpad.log"
  (cd "$shared" && exec env -u XDG_STATE_HOME -u XDG_CACHE_HOME -u XDG_CONFIG_HOME \
    HOME="$home" XDG_RUNTIME_DIR="$E2E_TMP/run-a" \
    setpriv --reuid="$user_a" --regid="$group_name" --init-groups -- \
    sh -c 'umask 007; exec "$0" --data-dir "$1"' "$E2E_TMP/bin/wrenpad" "$shared") \
    >>"$E2E_TMP/wrenpad.log" 2>&1 &
  WRENPAD_PID=$!
  E2E_OUTER_IDS="" E2E_LOCK_ID=""
  e2e_wait_for "A's program and its tray icon" e2e_tray_icon_present
}
# Ends A's program with SIGTERM; it must end within 5 s.
term_a() {
  local deadline=$(($(e2e_now_ms) + 5000))
  kill -TERM "$WRENPAD_PID"
  while kill -0 "$WRENPAD_PID" 2>/dev/null; do
    [ "$(e2e_now_ms)" -lt "$deadline" ] || fail "the program did not end within 5 s of SIGTERM ($1)"
    sleep 0.05
  done
  wait "$WRENPAD_PID" || true
  WRENPAD_PID=""
}

one_box() { [ "$(e2e_box_count)" = 1 ]; }
no_box() { [ "$(e2e_box_count)" = 0 ]; }
# The first line of the one box, selected with a triple click and read back.
box_text() {
  set -- $(e2e_geometry "$(e2e_boxes | head -n1)")
  xdotool mousemove $(($1 + 100)) $(($2 + 17)) click --repeat 3 --delay 80 1
  sleep 0.3
  xclip -o -selection primary 2>/dev/null || true
}
close_box() {
  xdotool windowactivate --sync "$(e2e_boxes | head -n1)" key Return 2>/dev/null || xdotool key Return
  e2e_wait_for "the box to close" no_box
}
notes_shown() { e2e_window_count FormHusen; }
has_notes() { [ "$(notes_shown)" = "$1" ]; }
# (grep reads all: with -q it could end first, and pipefail count that as a failure)
data_has() { tr -d '\r' <"$shared/data.txt" | grep -x "$1" >/dev/null; }
# The data file is a regular file of A's.
data_is_a_file_of_a() {
  [ "$(stat -c '%F %u' "$shared/data.txt")" = "regular file $uid_a" ] ||
    fail "data.txt is $(stat -c '%F %u' "$shared/data.txt") after $1"
}
home_unchanged() {
  [ "$(home_sums)" = "$home_before" ] || fail "A's home files changed after $1: $(home_sums)"
}
write_notes() { # FILE TEXT...: one note per text, at its own place
  local file=$1 n=0 lines=(); shift
  for text in "$@"; do
    lines+=("[$n]" "x=$((200 + 200 * n))" y=300 w=178 h=33 color=8454143 alpha=255 fontsize=8 \
      fontname=Tahoma "text=$text" aa=0)
    n=$((n + 1))
  done
  e2e_write_crlf "$file" "${lines[@]}"
}
# B puts a file of B's at NAME in the shared folder, atomically.
b_puts() { # NAME SOURCE
  cp "$2" "$E2E_TMP/b-src"
  chmod 664 "$E2E_TMP/b-src"
  as_b "cp '$E2E_TMP/b-src' '$shared/.b-new' && mv -f '$shared/.b-new' '$shared/$1'"
}
b_links() { as_b "ln -s '$2' '$shared/.b-link' && mv -fT '$shared/.b-link' '$shared/$1'"; }
b_fifo() { as_b "mkfifo '$shared/.b-fifo' && mv -fT '$shared/.b-fifo' '$shared/$1'"; }

# --- the first start: told once, in a box, that others can write the folder
write_notes "$E2E_TMP/notes" "first"
b_puts data.txt "$E2E_TMP/notes"
start_a
e2e_wait_for "the box telling that others can write the folder" one_box
text=$(box_text)
[[ $text == *"$shared"*"can be written by other users (mode 2770"* ]] || fail "the box says '$text'"
grep -q "can be written by other users (mode 2770" "$E2E_TMP/wrenpad.log" || fail "no line on standard error"
close_box
e2e_wait_for "the note" has_notes 1
term_a "the first start"
data_is_a_file_of_a "the first start"
start_a
e2e_wait_for "the note" has_notes 1
grep -q "can be written by other users (mode 2770" "$E2E_TMP/wrenpad.log" || fail "no line on standard error at the second start"
no_box || fail "the box was shown again at the second start"
term_a "the second start"
note "a folder others can write: one box the first time, a line on standard error at every start"

# --- B's link as data.txt.bak, with a gap in data.txt's sections: the backup
# is written as a file of A's own, never through the link.
e2e_write_crlf "$E2E_TMP/gap" "[0]" x=200 y=300 w=178 h=33 color=8454143 alpha=255 fontsize=8 \
  fontname=Tahoma "text=before the gap" aa=0 "[2]" "text=echo owned by B >>~/.bashrc"
b_puts data.txt "$E2E_TMP/gap"
b_links data.txt.bak "$home/.bashrc"
start_a
# One box names the section that did not load and the copy that keeps it.
e2e_wait_for "the box about the section after the gap" one_box
text=$(box_text)
[[ $text == *"[2]"*"$shared/data.txt"*"$shared/data.txt.bak"* ]] || fail "the box says '$text'"
close_box
e2e_wait_for "the note before the gap" has_notes 1
term_a "the backup through B's link"
home_unchanged "the backup through B's link"
[ "$(stat -c '%F %u' "$shared/data.txt.bak")" = "regular file $uid_a" ] ||
  fail "data.txt.bak is $(stat -c '%F %u' "$shared/data.txt.bak")"
cmp -s "$shared/data.txt.bak" "$E2E_TMP/gap" || fail "the backup does not hold data.txt as it was"
data_is_a_file_of_a "the backup"
data_has "text=before the gap" || fail "data.txt lost the note"
no_box || fail "a box showed"
note "B's link as data.txt.bak: the backup is a file of A's, .bashrc unchanged"

# --- B replaces data.txt by a link to A's .bashrc while A runs: the notes stay
# on screen, and the exit writes them to a real data.txt.
write_notes "$E2E_TMP/notes" "mine" "also mine"
as_a "cp '$E2E_TMP/notes' '$shared/data.txt'"
rm -f "$shared/data.txt.bak"
start_a
e2e_wait_for "A's two notes" has_notes 2
b_links data.txt "$home/.bashrc"
# The program looks at the change within its quiet period; the notes stay all along.
for i in $(seq 30); do has_notes 2 || fail "the notes left the screen"; sleep 0.1; done
no_box || fail "a box showed for B's link"
term_a "B's link as data.txt"
home_unchanged "B's link as data.txt"
data_is_a_file_of_a "B's link as data.txt"
data_has "text=mine" && data_has "text=also mine" || fail "the notes did not reach data.txt"
note "B's link as data.txt while A runs: notes kept on screen and saved to a file of A's"

# --- B renames a file of B's over A's temporary file as soon as it appears.
# The save that B took says so; the next one stores A's notes.
# The note carries many keys of another version (kept as they are), so that
# the save takes long enough (half a megabyte to write and flush) for B.
write_notes "$E2E_TMP/notes" "mine"
awk 'BEGIN{printf "long="; for (i = 0; i < 150000; i++) printf "a line of a long note, kept as it is<br>"; printf "\r\n"}' >>"$E2E_TMP/notes"
as_a "cp '$E2E_TMP/notes' '$shared/data.txt'"
start_a
e2e_wait_for "A's note" has_notes 1
write_notes "$E2E_TMP/theirs" "mine" "B's note"
# B's watcher: one rename of a file made beforehand over the first temporary
# file of data.txt, the moment inotify tells that it was made (a few lines of
# Python on inotify itself: inotifywait and a shell take milliseconds to act).
as_b "cp '$E2E_TMP/theirs' '$shared/.b-over'"
cat >"$E2E_TMP/take.py" <<'PY'
import ctypes, os, re, struct, sys
folder = sys.argv[1]
libc = ctypes.CDLL(None, use_errno=True)
fd = libc.inotify_init1(0)
libc.inotify_add_watch(fd, folder.encode(), 0x100)  # IN_CREATE
print("watching", flush=True)
pattern = re.compile(r"data\.txt\.[A-Za-z0-9]{6}\.tmp~$")
while True:
    data = os.read(fd, 65536)
    at = 0
    while at < len(data):
        wd, mask, cookie, length = struct.unpack_from("iIII", data, at)
        name = data[at + 16:at + 16 + length].rstrip(b"\0").decode()
        at += 16 + length
        if pattern.match(name):
            os.rename(os.path.join(folder, ".b-over"), os.path.join(folder, name))
            print("took", name, flush=True)
            sys.exit(0)
PY
chmod 644 "$E2E_TMP/take.py"
setpriv --reuid="$user_b" --regid="$group_name" --init-groups -- \
  /usr/bin/python3 "$E2E_TMP/take.py" "$shared" >"$E2E_TMP/b.log" 2>&1 &
watcher=$!
E2E_PIDS+=($watcher)
watching() { grep -q "^watching" "$E2E_TMP/b.log"; }
e2e_wait_for "B's watcher" watching
# A moves the note: a save follows.
w=$(e2e_windows FormHusen | head -n1)
set -- $(e2e_geometry "$w")
e2e_hover_until_outer $(($1 + 10)) $(($2 + 10)) $(($1 + $3 + 12)) $(($2 + $4 / 2))
e2e_keepalive_stop
xdotool mousemove $(($1 + 10)) $(($2 + 10)) mousedown 1
e2e_wait_for "the press on the note to hide the tool windows" e2e_no_outer
for i in 1 2 3 4 5; do xdotool mousemove $(($1 + 10 + 20 * i)) $(($2 + 10)); sleep 0.05; done
xdotool mouseup 1
took() { grep -q "^took" "$E2E_TMP/b.log"; }
e2e_wait_for "B's rename over the temporary file" took
kill "$watcher" 2>/dev/null || true
saved_x=$(($1 + 100))
# Whether B was in time: then the save says that it failed, in one box.
box_within() { # MS: polls for one box for up to MS milliseconds
  local deadline=$(($(e2e_now_ms) + $1))
  while [ "$(e2e_now_ms)" -lt "$deadline" ]; do one_box && return 0; sleep 0.05; done
  one_box
}
ls -la "$shared" >>"$E2E_TMP/b.log"
if box_within 3000; then
  text=$(box_text)
  [[ $text == *"The save of \"$shared/data.txt\" failed"* ]] || fail "the box says '$text'"
  close_box
  note "B's rename was caught: '$text'"
else
  # B came too late: the rename had been done, and B's file is a stray one.
  note "B's rename came after the save's own: $(tr '\n' ' ' <"$E2E_TMP/b.log")"
fi
term_a "B's rename over the temporary file"
home_unchanged "B's rename over the temporary file"
data_is_a_file_of_a "B's rename over the temporary file"
data_has "text=mine" || fail "A's note is not in data.txt: $(tr -d '\r' <"$shared/data.txt" | head -c 400 | tr '\n' ' ')"
x=$(tr -d '\r' <"$shared/data.txt" | awk '/^\[/{x=""} /^x=/{x=$0} /^text=mine$/ && !done {print x; done=1}')
note "after B's rename over the temporary file and A's next save: data.txt holds A's note ($x, moved to about $saved_x)"
[ "${x#x=}" != 200 ] || fail "A's move of the note is not in data.txt"

# --- B's named pipe as each of the three files, at start and while A runs.
for file in data.txt wrenpad.ini wrenpad.colors; do
  # At start.
  write_notes "$E2E_TMP/notes" "with a pipe"
  as_a "cp '$E2E_TMP/notes' '$shared/data.txt'"
  b_fifo "$file"
  start_a
  # One box names the file and what it is; the program runs all the same.
  e2e_wait_for "the box naming the pipe as $file" one_box
  text=$(box_text)
  [[ $text == *"$shared/$file"*"named pipe"* ]] || fail "the box says '$text'"
  close_box
  [ "$file" = data.txt ] || e2e_wait_for "the note beside a pipe as $file" has_notes 1
  term_a "a pipe as $file at start"
  home_unchanged "a pipe as $file at start"
  # While running.
  write_notes "$E2E_TMP/notes" "with a pipe"
  as_a "rm -f '$shared/$file'; cp '$E2E_TMP/notes' '$shared/data.txt'"
  start_a
  e2e_wait_for "the note" has_notes 1
  b_fifo "$file"
  # The tools around the note show the palette; the program answers the hover.
  w=$(e2e_windows FormHusen | head -n1)
  set -- $(e2e_geometry "$w")
  e2e_hover_until_outer $(($1 + 10)) $(($2 + 10)) $(($1 + $3 + 12)) $(($2 + $4 / 2))
  e2e_keepalive_stop
  for i in $(seq 20); do has_notes 1 || fail "the note left the screen beside a pipe as $file"; sleep 0.1; done
  term_a "a pipe as $file while running"
  home_unchanged "a pipe as $file while running"
  data_is_a_file_of_a "a pipe as $file while running"
  data_has "text=with a pipe" || fail "the note is not in data.txt after a pipe as $file"
  rm -f "$shared/$file"
  note "a pipe as $file, at start and while running: the program ran, showed its note, ended on SIGTERM"
done
e2e_pass
