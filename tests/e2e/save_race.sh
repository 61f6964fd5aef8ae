# A second writer aimed at the program's save: another program (a sync
# service, an editor) puts its own data.txt in place, by a rename, at the
# moment the program is writing its new file (the program's temporary file,
# data.txt.XXXXXX.tmp~, has just appeared: the program has read data.txt for
# its merge and not yet renamed its own). Neither write may be lost: after
# each of 50 tries both the program's new note and the other program's note
# are in data.txt, and on the screen. Then a drag against an outside file
# without ids: the other program's rename, a moment after the drop, changes
# only another note's text; both changes end in data.txt.
source "$(dirname "$0")/lib.sh"
e2e_require inotifywait perl

TRIES=${SAVE_RACE_TRIES:-50}
e2e_start_display --no-strut

section() { e2e_note_section "$1" "$2" "$3" "$4" "$5" 8454143; } # section N ID X Y TEXT: light yellow
texts() { tr -d '\r' <"$1" | sed -n 's/^text=//p'; }
has_text() { texts "$1" | grep -qxF -- "$2"; }
# A stamp of the file (inode, time, size), to see it change.
stamp() { stat -c '%i %Y %s' "$1" 2>/dev/null || echo none; }

{ section 0 race-a 300 600 "first"; section 1 race-b 600 600 "second"; } >"$E2E_TMP/data.txt"
printf '[Settings]\r\nHusenSpace=5\r\nBorderWidth=5\r\nEnableGrid=0\r\nGridSize=10\r\nLock=0\r\n' >"$E2E_TMP/wrenpad.ini"
e2e_start_program "$E2E_TMP/data.txt" "$E2E_TMP/wrenpad.ini"
data="$E2E_APP/data.txt"
notes_shown() { e2e_window_count FormHusen; }
two_notes() { [ "$(notes_shown)" = 2 ]; }
e2e_wait_for "the two stored notes" two_notes

# aim PREPARED: from now on, the first time a temporary file of data.txt
# appears in the folder, PREPARED is renamed over data.txt at once (perl, so
# that no process starts between the two); "hit" or "late" goes to
# $E2E_TMP/aim.out: whether the temporary file was still there after the
# rename, that is, whether the rename fell inside the program's save.
aim() {
  rm -f "$E2E_TMP/aim.out" "$E2E_TMP/aim.err"
  perl -e '
    my ($dir, $prepared, $err) = @ARGV;
    my $pid = open(my $in, "-|", "exec inotifywait -m -e create --format %f \"$dir\" 2>\"$err\"") or die "inotifywait: $!";
    $| = 1;
    while (my $name = <$in>) {
      chomp $name;
      next unless $name =~ /^data\.txt\.[A-Za-z0-9]{6}\.tmp~$/;
      rename($prepared, "$dir/data.txt") or die "rename: $!";
      print((-e "$dir/$name") ? "hit\n" : "late\n");
      last;
    }
    kill "TERM", $pid;' "$E2E_APP" "$1" "$E2E_TMP/aim.err" >"$E2E_TMP/aim.out" &
  AIM_PID=$!
  watching() { grep -q "Watches established" "$E2E_TMP/aim.err" 2>/dev/null; }
  e2e_wait_for "inotifywait to watch the data folder" watching
}

# new_note TEXT: --new, TEXT typed, Ok: the program saves 0.15 s later.
new_note() {
  e2e_start_again --new
  [ "$E2E_RC" = 0 ] || fail "--new ended with status $E2E_RC: $(cat "$E2E_TMP/again.log")"
  e2e_write_new_note --activate --delay 10 --name "the editor" "$1"
}

# settled MINE THEIRS COUNT: both texts in data.txt and COUNT notes on the
# screen; otherwise nothing for it to wait for once data.txt has stood still
# for 2 s (returns 2).
settle() {
  local mine=$1 theirs=$2 count=$3 last="" since now s
  while :; do
    has_text "$data" "$mine" && has_text "$data" "$theirs" && [ "$(notes_shown)" = "$count" ] && return 0
    s="$(stamp "$data") $(notes_shown)"
    now=$(e2e_now_ms)
    [ "$s" = "$last" ] || { last=$s; since=$now; }
    [ $((now - since)) -lt 2000 ] || return 2
    sleep 0.1
  done
}

lost=0 hits=0 late=0 missed=""
count=2
t0=$(e2e_now_ms)
for try in $(seq "$TRIES"); do
  # The other program's file: what data.txt holds now, with a note of its own.
  cp "$data" "$E2E_TMP/prepared"
  # Numbered on from the last note section: loading stops at a gap.
  sections=$(tr -d '\r' <"$data" | grep -c '^\[[0-9]*\]$' || true)
  section "$sections" "outside-$try" $((20 + (try % 10) * 95)) $((300 + (try / 10) * 50)) "outside $try" >>"$E2E_TMP/prepared"
  aim "$E2E_TMP/prepared"
  new_note "mine $try"
  count=$((count + 2))
  wait "$AIM_PID" 2>/dev/null || true
  case $(cat "$E2E_TMP/aim.out" 2>/dev/null) in hit) hits=$((hits + 1)) ;; late) late=$((late + 1)) ;; esac
  if ! settle "mine $try" "outside $try" "$count"; then
    has_text "$data" "mine $try" || missed="$missed mine-$try"
    has_text "$data" "outside $try" || missed="$missed outside-$try"
    echo "try $try: the rename was $(cat "$E2E_TMP/aim.out" 2>/dev/null || echo never made); $(notes_shown) notes shown, $count expected; data.txt holds: $(texts "$data" | tr '\n' '|')" >&2
    lost=$((lost + 1))
    # What was lost is not looked for again.
    count=$(notes_shown)
  fi
done
note "$TRIES tries in $((($(e2e_now_ms) - t0) / 1000)) s; the outside rename fell inside the save $hits times, after it $late times"
# Both parts run, so that one run tells which of them fails.
failures=()
if [ "$lost" = 0 ]; then
  note "an outside rename aimed at the save: 0 of $TRIES lost"
else
  failures+=("a write aimed at the save window lost a note in $lost of $TRIES tries:$missed")
  echo "FAIL (part): ${failures[-1]}" >&2
fi

# --- a drag against an outside file without ids
e2e_start_again --quit
e2e_wait_exit || fail "--quit ended the program with status $?"
rm -f "$E2E_APP/data.txt" "$E2E_APP/data.txt".*
{ section 0 "" 200 200 "zero"; section 1 "" 500 200 "one"; } >"$E2E_TMP/start.txt"
cp "$E2E_TMP/start.txt" "$data"
sed 's/^text=one\r$/text=one, changed there\r/' "$E2E_TMP/start.txt" >"$E2E_TMP/outside.txt"
e2e_start_program
e2e_wait_for "the two notes without ids" two_notes
e2e_hover_until_outer 220 210 $((200 + 178 + 12)) 216
e2e_keepalive_stop
xdotool mousemove 220 210 mousedown 1
e2e_wait_for "the press on the note to hide the tool windows" e2e_no_outer
for i in 1 2 3 4 5; do xdotool mousemove $((220 + 60 * i / 5)) $((210 + 100 * i / 5)); sleep 0.05; done
# The release, and at once the other program's file.
xdotool mouseup 1
mv -f "$E2E_TMP/outside.txt" "$data"
# Settled: data.txt stands still for 2 s (the program has merged the outside
# file and stored what it holds), at most 15 s.
e2e_wait_stable 2000 15000 stamp "$data" >/dev/null || true
e2e_start_again --quit
e2e_wait_exit || fail "--quit ended the program with status $?"
at() { tr -d '\r' <"$data" | awk -v t="$1" '/^\[/{x = y = ""} /^x=/{x = substr($0, 3)} /^y=/{y = substr($0, 3)} $0 == "text=" t {print x, y}'; }
has_text "$data" "one, changed there" || failures+=("the outside change of note 1 was lost to the drag: $(texts "$data" | tr '\n' ';')")
[ "$(at zero)" = "260 300" ] || failures+=("the drag of note 0 was lost to the outside file without ids: note 0 at $(at zero), not 260 300")
[ ${#failures[@]} -eq 0 ] || fail "$(printf '%s; ' "${failures[@]}")"
note "a drag and an outside file without ids a moment later: both in data.txt"
e2e_pass
