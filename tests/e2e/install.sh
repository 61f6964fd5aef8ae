# The installed program: cmake --install into a temporary prefix puts the
# executable in bin/ and the lock picture in share/wrenpad/; the command line
# answers without a display; started with a private HOME (XDG_CONFIG_HOME
# unset) the program keeps its files in ~/.config/wrenpad (mode 700), not
# beside the executable.
source "$(dirname "$0")/lib.sh"

PREFIX="$E2E_TMP/prefix"
cmake --install "$E2E_BINARY_DIR" --prefix "$PREFIX" >"$E2E_TMP/install.log" 2>&1 ||
  fail "cmake --install failed: $(cat "$E2E_TMP/install.log")"
[ -x "$PREFIX/bin/wrenpad" ] || fail "no bin/wrenpad under the prefix"
cmp -s "$PREFIX/share/wrenpad/lock.bmp" "$(dirname "$0")/../../src/outer/lock.bmp" ||
  fail "share/wrenpad/lock.bmp missing or different"
note "installed: bin/wrenpad, share/wrenpad/lock.bmp"

export HOME="$E2E_TMP/home"
mkdir -p "$HOME"
unset XDG_CONFIG_HOME
E2E_APP="$PREFIX/bin"
E2E_CWD="$HOME"

# --- the command line, before any window: no display is needed
(
  unset DISPLAY
  e2e_start_again --version
  [ "$E2E_RC" = 0 ] && [ "$(cat "$E2E_TMP/again.log")" = "wrenpad 0.08" ] ||
    fail "--version: status $E2E_RC, printed: $(cat "$E2E_TMP/again.log")"
  e2e_start_again --help
  [ "$E2E_RC" = 0 ] && grep -q -- "--data-dir <folder>" "$E2E_TMP/again.log" ||
    fail "--help: status $E2E_RC, printed: $(cat "$E2E_TMP/again.log")"
  e2e_start_again --no-such-option
  [ "$E2E_RC" = 2 ] && [ "$(wc -l <"$E2E_TMP/again.log")" = 1 ] ||
    fail "an unknown option: status $E2E_RC, printed: $(cat "$E2E_TMP/again.log")"
  echo "a file" >"$E2E_TMP/afile"
  e2e_start_again --data-dir "$E2E_TMP/afile/notes"
  [ "$E2E_RC" = 1 ] && [ "$(wc -l <"$E2E_TMP/again.log")" = 1 ] &&
    grep -q "\"$E2E_TMP/afile/notes\": Not a directory" "$E2E_TMP/again.log" ||
    fail "an unusable --data-dir: status $E2E_RC, printed: $(cat "$E2E_TMP/again.log")"
  note "without a display: --version, --help, an unknown option (2), an unusable folder (1: $(cat "$E2E_TMP/again.log"))"
)
[ ! -e "$HOME/.config" ] || fail "the command line alone made $HOME/.config"

# --- started from the home folder, as at login
e2e_start_display
(cd "$HOME" && exec "$PREFIX/bin/wrenpad") >>"$E2E_TMP/wrenpad.log" 2>&1 &
WRENPAD_PID=$!
e2e_wait_for "the tray icon" e2e_tray_icon_present
DATA="$HOME/.config/wrenpad"
[ -d "$DATA" ] || fail "no $DATA"
[ "$(stat -c %a "$HOME/.config")" = 700 ] || fail "~/.config has mode $(stat -c %a "$HOME/.config")"
[ "$(stat -c %a "$DATA")" = 700 ] || fail "$DATA has mode $(stat -c %a "$DATA")"
palette_written() { [ -f "$DATA/wrenpad.colors" ]; }
e2e_wait_for "the palette file in $DATA" palette_written
[ ! -e "$DATA/wrenpad.lock" ] || fail "a lock in $DATA"
[ "$(e2e_held_locks | wc -l)" = 1 ] || fail "no lock held in the runtime folder $XDG_RUNTIME_DIR/wrenpad"

# a note made through the installed program's hand-over
e2e_start_again --new
[ "$E2E_RC" = 0 ] || fail "--new to the installed copy ended with status $E2E_RC"
e2e_write_new_note "kept in the user's folder"

e2e_start_again --quit
status=0; e2e_wait_exit || status=$?
[ $status = 0 ] || fail "the installed program ended with status $status"
grep -q "text=kept in the user's folder" "$DATA/data.txt" || fail "the note is not in $DATA/data.txt"
[ -f "$DATA/wrenpad.ini" ] || fail "no wrenpad.ini in $DATA"
extra=$(ls "$PREFIX/bin" | grep -vx wrenpad || true)
[ -z "$extra" ] || fail "files written beside the installed executable: $extra"
note "the installed program kept data.txt, wrenpad.ini and wrenpad.colors in ~/.config/wrenpad (mode 700)"
e2e_pass
