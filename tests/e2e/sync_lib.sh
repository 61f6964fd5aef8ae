# Two computers on one host, each with a notes folder of its own that a real
# synchroniser keeps in step: each "machine" has its own X server (with
# openbox and trayer), home, runtime and state folders and its own copy of the
# program on its own folder. Syncthing runs as two instances that talk over
# 127.0.0.1 only; Unison is run in a loop by the test.
# Usage: source lib.sh; source sync_lib.sh; sync_start_machine one; ...
e2e_require inotifywait curl jq python3

# What each screen shows is read as a screen reader reads it: every copy of
# the program talks to the accessibility bus of the test's own session bus,
# which names each note window by its note's first line.
SYNC_A11Y="/usr/bin/python3 $(dirname "${BASH_SOURCE[0]}")/a11y_names.py"
e2e_require dbus-daemon /usr/libexec/at-spi-bus-launcher
e2e_start_session_bus
$SYNC_A11Y --start || fail "the accessibility bus (at-spi2-core) did not start"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

SYNC_PROGRAM="$E2E_TMP/bin/wrenpad"
mkdir -p "$E2E_TMP/bin"
cp "$E2E_BINARY_DIR/wrenpad" "$SYNC_PROGRAM"
SYNC_MACHINES=()
# On a failure, what each machine's copy and synchroniser said.
sync_cleanup() {
  local status=$? m f
  # Nothing here may end the clean-up early.
  set +e
  if [ $status -ne 0 ]; then
    for m in "${SYNC_MACHINES[@]}"; do
      for f in wrenpad.log again.log syncthing.log; do
        [ -s "$E2E_TMP/$m/$f" ] && { echo "--- $f on $m:"; tail -n 40 "$E2E_TMP/$m/$f"; }
      done
    done
    [ -s "$E2E_TMP/unison.log" ] && { echo "--- unison.log:"; tail -n 40 "$E2E_TMP/unison.log"; }
  fi
  (exit $status)
  e2e_cleanup
}
trap sync_cleanup EXIT
# Failures of single scenarios: the script goes on with the next one, so that
# one run tells which of them fail, and ends with status 1 when any did.
SYNC_FAILURES=()

# sync_start_machine NAME: a display of its own for machine NAME and its
# folders under $E2E_TMP/NAME; the notes folder is $E2E_TMP/NAME/notes.
sync_start_machine() {
  local name=$1 root="$E2E_TMP/$1" saved=$E2E_TMP
  mkdir -p "$root/home" "$root/state" "$root/config" "$root/notes"
  mkdir -m 700 "$root/run"
  # lib.sh's display start keeps its logs and display number in $E2E_TMP.
  E2E_TMP=$root
  e2e_start_display
  E2E_TMP=$saved
  eval "DISPLAY_$name=\$DISPLAY"
  eval "PID_$name="
  SYNC_MACHINES+=("$name")
}
sync_folder() { echo "$E2E_TMP/$1/notes"; }
sync_data() { echo "$E2E_TMP/$1/notes/data.txt"; }

# on NAME COMMAND...: runs COMMAND as on machine NAME: its display, home,
# runtime and state folders, and its copy of the program for lib.sh's helpers.
on() {
  local name=$1; shift
  local root="$E2E_TMP/$name" display pid
  display=$(eval echo "\$DISPLAY_$name")
  pid=$(eval echo "\$PID_$name")
  DISPLAY=$display HOME="$root/home" XDG_RUNTIME_DIR="$root/run" XDG_STATE_HOME="$root/state" \
    XDG_CONFIG_HOME="$root/config" WRENPAD_PID=$pid E2E_OUTER_IDS="" E2E_LOCK_ID="" "$@"
}

# sync_start_program NAME: starts machine NAME's copy on its notes folder and
# waits for its tray icon.
sync_start_program() {
  local name=$1
  # exec: $! is then the program itself, which the window searches look for.
  on "$name" exec "$SYNC_PROGRAM" --data-dir "$(sync_folder "$name")" >>"$E2E_TMP/$name/wrenpad.log" 2>&1 &
  eval "PID_$name=$!"
  E2E_PIDS+=($!)
  on "$name" e2e_wait_for "the tray icon on machine $name" e2e_tray_icon_present
}
# sync_kill_program NAME: kill -9, nothing of an orderly exit runs.
sync_kill_program() {
  local pid; pid=$(eval echo "\$PID_$1")
  kill -9 "$pid"
  wait "$pid" 2>/dev/null || true
  eval "PID_$1="
}
# sync_again NAME ARGS...: a later start on machine NAME (hands ARGS to its copy).
sync_again() {
  local name=$1; shift
  on "$name" timeout 30 "$SYNC_PROGRAM" --data-dir "$(sync_folder "$name")" "$@" >>"$E2E_TMP/$name/again.log" 2>&1 ||
    fail "a later start on machine $name with $* ended with status $?"
}

scenario_fail() {
  echo "FAIL (scenario): $*" >&2
  SYNC_FAILURES+=("$*")
}
sync_finish() {
  [ ${#SYNC_TIMES[@]} = 0 ] || note "times to converge (ms, from the last action until both files and screens hold the same notes): ${SYNC_TIMES[*]}"
  if [ ${#SYNC_FAILURES[@]} -gt 0 ]; then
    echo "--- ${#SYNC_FAILURES[@]} scenario(s) failed:" >&2
    printf '  %s\n' "${SYNC_FAILURES[@]}" >&2
    exit 1
  fi
  e2e_pass
}

# --- Notes as the files and the screens hold them

# notes_in FILE: one line per note section, "id|x|y|text", sorted (sections
# in any order; the text as stored, <br> for line breaks).
notes_in() {
  [ -f "$1" ] || return 0
  tr -d '\r' <"$1" | awk '
    function flush() { if (insec) printf "%s|%s|%s|%s\n", id, x, y, text; insec = 0 }
    /^\[/ { flush(); insec = ($0 ~ /^\[[0-9]+\]$/); id = x = y = text = ""; next }
    insec && /^id=/ { id = substr($0, 4) } insec && /^x=/ { x = substr($0, 3) }
    insec && /^y=/ { y = substr($0, 3) } insec && /^text=/ { text = substr($0, 6) }
    END { flush() }' | LC_ALL=C sort
}
# texts_in FILE: the texts of its notes, one a line.
texts_in() { notes_in "$1" | cut -d'|' -f4-; }
# titles_in FILE: what a screen reader calls its notes, sorted: each note's
# first line that is not blank, trimmed, or "Empty note".
titles_in() {
  texts_in "$1" | awk '{
    n = split($0, line, /<br>/); t = ""
    for (i = 1; i <= n && t == ""; i++) { t = line[i]; gsub(/^[ \t]+|[ \t]+$/, "", t) }
    print (t == "" ? "Empty note" : t) }' | LC_ALL=C sort
}
# count_text FILE TEXT: how many notes of FILE hold exactly TEXT.
count_text() { texts_in "$1" | grep -cxF -- "$2" || true; }
# places_in FILE: "x y" of each note, sorted.
places_in() { notes_in "$1" | awk -F'|' '{print $2, $3}' | LC_ALL=C sort; }
# places_shown NAME: "x y" of each note window on machine NAME's screen, sorted.
places_shown() {
  local w
  for w in $(on "$1" e2e_windows FormHusen); do
    on "$1" e2e_geometry "$w" | awk '{print $1, $2}'
  done | LC_ALL=C sort
  return 0
}
# texts_shown NAME [LISTING]: the names of the note windows that machine
# NAME's screen shows (the notes' first lines), sorted; LISTING: what
# a11y_names.py printed, when the caller has it already.
texts_shown() {
  local pid listing=${2-}
  pid=$(eval echo "\$PID_$1")
  [ -n "$listing" ] || listing=$($SYNC_A11Y 2>/dev/null) || true
  awk -F'\t' -v pid="$pid" '$1 == pid && $2 == "frame" && $3 != "Wrenpad Edit" {print $3}' <<<"$listing" | LC_ALL=C sort
}
note_place() { notes_in "$(sync_data "$1")" | awk -F'|' -v id="$2" '$1 == id {print $2, $3}'; }

# The texts typed so far, which must be in data.txt on every machine once the
# synchroniser has settled; a scenario adds its own with expect_text.
EXPECTED_TEXTS=()
expect_text() { EXPECTED_TEXTS+=("$@"); }
forget_text() {
  local t keep=()
  for t in "${EXPECTED_TEXTS[@]}"; do [ "$t" = "$1" ] || keep+=("$t"); done
  EXPECTED_TEXTS=("${keep[@]}")
}

# What keeps the machines from being settled, one line each (nothing when
# settled): a typed text missing from a data.txt, data.txt holding other notes
# on one machine than on the other, a screen showing other notes than its file.
unsettled() {
  local m t first="" ref="" data listing
  listing=$($SYNC_A11Y 2>/dev/null) || true
  for m in "${SYNC_MACHINES[@]}"; do
    data=$(sync_data "$m")
    for t in "${EXPECTED_TEXTS[@]}"; do
      [ "$(count_text "$data" "$t")" -ge 1 ] || echo "'$t' is not in data.txt on $m"
    done
    if [ -z "$first" ]; then first=$m; ref=$(notes_in "$data")
    elif [ "$(notes_in "$data")" != "$ref" ]; then echo "data.txt on $m holds other notes than on $first"
    fi
    [ "$(places_shown "$m")" = "$(places_in "$data")" ] ||
      echo "the screen of $m shows notes at $(places_shown "$m" | tr '\n' ';') and its data.txt has $(places_in "$data" | tr '\n' ';')"
    [ "$(texts_shown "$m" "$listing")" = "$(titles_in "$data")" ] ||
      echo "the screen of $m shows the notes $(texts_shown "$m" "$listing" | tr '\n' ';') and its data.txt has $(titles_in "$data" | tr '\n' ';')"
  done
}

# sync_settle WHAT [SECONDS]: polls until the machines are settled and prints
# the time it took from the last action (SYNC_ACTION_MS, set by the
# scenario). A scenario failure when they are not within SECONDS (40 by
# default), or when the files and screens have stood still for 20 s without
# being settled (what is lost by then stays lost; a synchroniser on a busy
# machine may stand still for several seconds between two steps); the texts
# found missing are then no longer expected, so that the later scenarios are
# judged on their own. Returns 1 then.
SYNC_ACTION_MS=0
sync_settle() {
  local what=$1 limit=${2:-40} problems deadline sig last_sig="" still_since t nudged=""
  deadline=$(($(e2e_now_ms) + limit * 1000))
  while :; do
    problems=$(unsettled)
    [ -n "$problems" ] || break
    sig=$(sync_signature)
    [ "$sig" = "$last_sig" ] || { last_sig=$sig; still_since=$(e2e_now_ms); nudged=""; }
    # Still for 5 s: the synchroniser is asked to look again (sync_nudge,
    # where the test has one), as its own retry would later.
    if [ -z "$nudged" ] && [ "$(($(e2e_now_ms) - still_since))" -gt 5000 ] && declare -F sync_nudge >/dev/null; then
      sync_nudge
      nudged=1
    fi
    if [ "$(e2e_now_ms)" -gt "$deadline" ] || [ "$(($(e2e_now_ms) - still_since))" -gt 20000 ]; then
      scenario_fail "$what: not settled $(($(e2e_now_ms) - SYNC_ACTION_MS)) ms after the last action: $(tr '\n' ';' <<<"$problems")"
      sync_show_state
      for t in "${EXPECTED_TEXTS[@]}"; do
        grep -qF "'$t' is not in" <<<"$problems" && forget_text "$t"
      done
      return 1
    fi
    sleep 0.2
  done
  local took=$(($(e2e_now_ms) - SYNC_ACTION_MS))
  dismiss_notices
  note "$what: settled $took ms after the last action"
  SYNC_TIMES+=("$took")
}
SYNC_TIMES=()
# A message box of the program (titled as the program, wider than the tray
# icon: a notice of a conflict, an error) on either screen is read out and
# closed, so that it keeps no later click from its note.
dismiss_notices() {
  local m w listing
  for m in "${SYNC_MACHINES[@]}"; do
    for w in $(on "$m" e2e_windows wrenpad); do
      set -- $(on "$m" e2e_geometry "$w")
      [ "$3" -gt 60 ] || continue
      listing=$($SYNC_A11Y 2>/dev/null | awk -F'\t' -v pid="$(eval echo "\$PID_$m")" '$1 == pid && $2 != "frame" {print $2 ": " $3}' | tr '\n' ';') || true
      listing+=" $($SYNC_A11Y --labels "$(eval echo "\$PID_$m")" 2>/dev/null | tr '\n' ' ')" || true
      note "machine $m shows a message box: $listing"
      on "$m" xdotool windowactivate --sync "$w" key Return 2>/dev/null || on "$m" xdotool key Return
    done
  done
  return 0
}
# What the files and screens hold now, to see whether anything still moves.
sync_signature() {
  local m
  for m in "${SYNC_MACHINES[@]}"; do
    stat -c '%i %Y %s' "$(sync_folder "$m")"/* 2>/dev/null || true
    places_shown "$m"
  done | md5sum
}
sync_show_state() {
  local m
  for m in "${SYNC_MACHINES[@]}"; do
    echo "  data.txt on $m: $(notes_in "$(sync_data "$m")" | tr '\n' ';')" >&2
    echo "  other files on $m: $(ls -A "$(sync_folder "$m")" | grep -v -x -e data.txt -e wrenpad.ini -e wrenpad.colors -e .stfolder | tr '\n' ' ')" >&2
  done
}

# sync_quiet SECONDS: counts the renames and writes of data.txt in every notes
# folder during SECONDS; a scenario failure when there are any. A settled pair
# writes nothing: the program stores only what changed, and a synchroniser
# moves a file only when it changed.
sync_quiet() {
  local seconds=$1 m pids=() log n
  for m in "${SYNC_MACHINES[@]}"; do
    log="$E2E_TMP/$m/quiet.log"
    : >"$log"
    inotifywait -m -e moved_to -e close_write --format '%e %f' "$(sync_folder "$m")" >"$log" 2>"$log.err" &
    pids+=($!)
    watching() { grep -q "Watches established" "$1.err"; }
    e2e_wait_for "inotifywait to watch the notes folder of $m" watching "$log"
  done
  # The window itself: a measurement, not a wait for a condition.
  sleep "$seconds"
  for n in "${pids[@]}"; do kill "$n" 2>/dev/null || true; wait "$n" 2>/dev/null || true; done
  for m in "${SYNC_MACHINES[@]}"; do
    n=$(grep -c ' data\.txt$' "$E2E_TMP/$m/quiet.log" || true)
    if [ "$n" != 0 ]; then
      scenario_fail "after settling, data.txt on $m was written $n times in $seconds s"
    else
      note "after settling: 0 writes of data.txt on $m in $seconds s"
    fi
  done
}

# --- Driving each machine's copy

# note_window NAME X Y: machine NAME's note window whose corner is at (X, Y).
note_window() {
  local w
  for w in $(on "$1" e2e_windows FormHusen); do
    set -- "$1" "$2" "$3" $(on "$1" e2e_geometry "$w")
    [ "$4" = "$2" ] && [ "$5" = "$3" ] && { echo "$w"; return 0; }
  done
  return 0
}
# open_editor NAME X Y TEXT: opens the editor of machine NAME's note at (X, Y)
# with a double click, replaces its text with TEXT and points at Ok, ready for
# press_ok.
open_editor() {
  local name=$1 x=$2 y=$3 text=$4 editor
  [ -n "$(note_window "$name" "$x" "$y")" ] || fail "no note at $x,$y on machine $name: $(places_shown "$name" | tr '\n' ';')"
  on "$name" xdotool mousemove 900 700
  sleep 0.1
  on "$name" xdotool mousemove $((x + 30)) $((y + 12))
  sleep 0.2
  on "$name" xdotool click --repeat 2 --delay 80 1
  editor_up() { [ -n "$(on "$name" e2e_windows 'Wrenpad Edit')" ]; }
  e2e_wait_for "the editor on machine $name" editor_up
  type_into_editor "$name" "$text"
}
# type_into_editor NAME TEXT: replaces the text of machine NAME's open editor.
type_into_editor() {
  local name=$1 text=$2 editor
  editor=$(on "$name" e2e_windows 'Wrenpad Edit' | head -n1)
  on "$name" xdotool windowactivate --sync "$editor" 2>/dev/null || true
  sleep 0.2
  on "$name" xdotool key ctrl+a
  on "$name" xdotool type --delay 20 "$text"
  set -- $(on "$name" e2e_geometry "$editor")
  on "$name" xdotool mousemove $(($1 + 444)) $(($2 + 28))
}
# at_once COMMAND1 -- COMMAND2: runs both at the same moment (in the
# background, started together), within a few milliseconds.
at_once() {
  local a=() b=()
  while [ "$1" != -- ]; do a+=("$1"); shift; done
  shift; b=("$@")
  "${a[@]}" &
  local p1=$!
  "${b[@]}" &
  local p2=$!
  wait "$p1" "$p2"
  SYNC_ACTION_MS=$(e2e_now_ms)
}
# press_ok NAME: the click on Ok that open_editor pointed at.
press_ok() { on "$1" xdotool click 1; }
editor_closed() { [ -z "$(on "$1" e2e_windows 'Wrenpad Edit')" ]; }
wait_editors_closed() {
  local m
  for m in "$@"; do on "$m" e2e_wait_for "the editor on machine $m to close" editor_closed "$m"; done
}
# new_note NAME TEXT: --new on machine NAME, TEXT typed, pointed at Ok.
new_note() {
  sync_again "$1" --new
  editor_up() { [ -n "$(on "$1" e2e_windows 'Wrenpad Edit')" ]; }
  e2e_wait_for "the editor of a new note on machine $1" editor_up "$1"
  type_into_editor "$1" "$2"
}
# grab_note NAME X Y DX DY: presses on machine NAME's note at (X, Y) and moves
# the pointer by (DX, DY) in steps, button held; release_note drops it.
grab_note() {
  local name=$1 x=$(($2 + 20)) y=$(($3 + 10)) dx=$4 dy=$5 i
  some_outer() { e2e_learn_outer_ids && [ "$(e2e_outer_count)" -gt 0 ]; }
  on "$name" e2e_wait_for "the tool windows to go on $name" e2e_no_outer
  on "$name" e2e_hover "$x" "$y"
  on "$name" e2e_wait_for "the tool windows of the note at $2,$3 on $name" some_outer
  on "$name" xdotool mousedown 1
  on "$name" e2e_wait_for "the press on the note to hide the tool windows on $name" e2e_no_outer
  for i in 1 2 3 4 5; do on "$name" xdotool mousemove $((x + dx * i / 5)) $((y + dy * i / 5)); sleep 0.05; done
}
release_note() { on "$1" xdotool mouseup 1; }
# delete_point NAME X Y: hovers machine NAME's note at (X, Y) until its tools
# stand and points at its delete strip; a click there deletes it.
point_at_delete() {
  local name=$1 x=$2 y=$3 w
  w=$(note_window "$name" "$x" "$y")
  set -- $(on "$name" e2e_geometry "$w")
  on "$name" e2e_hover_until_outer $((x + 20)) $((y + 10)) $((x + $3 + 12)) $((y + $4 / 2))
  on "$name" e2e_keepalive_stop
  on "$name" xdotool mousemove $((x - 12)) $((y + 12))
}

# --- Syncthing: two instances on 127.0.0.1

# Free TCP ports on 127.0.0.1, as many as asked.
free_ports() {
  python3 -c '
import socket, sys
s = [socket.socket() for _ in range(int(sys.argv[1]))]
for x in s: x.bind(("127.0.0.1", 0))
print(" ".join(str(x.getsockname()[1]) for x in s))' "$1"
}

# st_generate NAME: keys and a first configuration in machine NAME's
# Syncthing home; its device id in STID_<NAME>.
st_generate() {
  local home="$E2E_TMP/$1/syncthing" id
  id=$(syncthing generate --home="$home" --no-default-folder 2>&1 | sed -n 's/.*Device ID: *//p')
  [ -n "$id" ] || fail "syncthing generate gave no device id for machine $1"
  eval "STID_$1=$id"
}
# st_configure NAME OTHER LISTEN GUI OTHERLISTEN: writes machine NAME's
# configuration: its folder shared with OTHER, every address on 127.0.0.1,
# no discovery, relays, NAT, STUN, upgrades, usage or crash reports; the
# folder watched with a delay of 1 s and rescanned only once an hour.
st_configure() {
  local name=$1 other=$2
  local home="$E2E_TMP/$name/syncthing" key
  key=$(head -c 24 /dev/urandom | od -An -tx1 | tr -d ' \n')
  eval "STKEY_$name=$key STGUI_$name=$4"
  mkdir -p "$(sync_folder "$name")/.stfolder"
  python3 - "$home/config.xml" "$(eval echo "\$STID_$name")" "$name" "$3" "$4" "$key" \
    "$(eval echo "\$STID_$other")" "$other" "$5" "$(sync_folder "$name")" <<'EOF'
import copy, sys, xml.etree.ElementTree as ET
cfg, my_id, my_name, listen, gui, key, other_id, other_name, other_listen, folder = sys.argv[1:]
tree = ET.parse(cfg)
root = tree.getroot()
template = root.find("defaults/device")
for d in root.findall("device"):
    root.remove(d)
# Only one side dials (other_listen empty on the other): two instances that
# dial each other at once leave both connections waiting for their Hello
# messages for 20 s.
for dev_id, name, addr in ((my_id, my_name, "dynamic"),
                           (other_id, other_name, "tcp://127.0.0.1:" + other_listen if other_listen else "dynamic")):
    d = copy.deepcopy(template)
    d.set("id", dev_id)
    d.set("name", name)
    d.find("address").text = addr
    root.insert(0, d)
f = copy.deepcopy(root.find("defaults/folder"))
f.set("id", "notes"); f.set("label", "notes"); f.set("path", folder)
f.set("fsWatcherEnabled", "true"); f.set("fsWatcherDelayS", "1"); f.set("rescanIntervalS", "3600")
for d in f.findall("device"):
    f.remove(d)
for dev_id in (my_id, other_id):
    e = ET.Element("device", {"id": dev_id, "introducedBy": ""})
    ET.SubElement(e, "encryptionPassword")
    f.insert(1, e)
root.insert(0, f)
g = root.find("gui")
g.find("address").text = "127.0.0.1:" + gui
g.find("apikey").text = key
o = root.find("options")
def opt(name, value):
    e = o.find(name)
    if e is None:
        e = ET.SubElement(o, name)
    e.text = value
for name, value in (("listenAddress", "tcp://127.0.0.1:" + listen), ("globalAnnounceEnabled", "false"),
                    ("localAnnounceEnabled", "false"), ("relaysEnabled", "false"), ("natEnabled", "false"),
                    ("startBrowser", "false"), ("urAccepted", "-1"), ("autoUpgradeIntervalH", "0"),
                    ("crashReportingEnabled", "false"), ("stunKeepaliveStartS", "0"),
                    ("reconnectionIntervalS", "2"), ("announceLANAddresses", "false")):
    opt(name, value)
tree.write(cfg)
EOF
}
# st_api NAME METHOD PATH [JSON]: a call to machine NAME's REST API.
st_api() {
  local name=$1 method=$2 path=$3 key gui
  key=$(eval echo "\$STKEY_$name") gui=$(eval echo "\$STGUI_$name")
  curl -sf -m 10 -X "$method" -H "X-API-Key: $key" ${4:+-H "Content-Type: application/json" -d "$4"} \
    "http://127.0.0.1:$gui$path"
}
st_serve() {
  local home="$E2E_TMP/$1/syncthing"
  STNODEFAULTFOLDER=1 STNOUPGRADE=1 STNORESTART=1 syncthing serve --home="$home" --no-browser --no-restart \
    --no-upgrade --logfile="$E2E_TMP/$1/syncthing.log" >"$E2E_TMP/$1/syncthing.out" 2>&1 &
  E2E_PIDS+=($!)
}
st_connected() { # st_connected NAME OTHER
  local c; c=$(st_api "$1" GET /rest/system/connections 2>/dev/null) || return 1
  [ "$(jq -r --arg id "$(eval echo "\$STID_$2")" '.connections[$id].connected' <<<"$c")" = true ]
}
st_idle() { # st_idle NAME: its folder is idle (scanned, nothing to pull)
  local s; s=$(st_api "$1" GET "/rest/db/status?folder=notes" 2>/dev/null) || return 1
  [ "$(jq -r '.state' <<<"$s")" = idle ] && [ "$(jq -r '.needTotalItems' <<<"$s")" = 0 ]
}
# st_start ONE TWO: both instances configured, started, connected, idle.
st_start() {
  e2e_require syncthing
  local one=$1 two=$2 ports
  ports=($(free_ports 4))
  st_generate "$one"
  st_generate "$two"
  st_configure "$one" "$two" "${ports[0]}" "${ports[1]}" ""
  st_configure "$two" "$one" "${ports[2]}" "${ports[3]}" "${ports[0]}"
  st_serve "$one"
  st_serve "$two"
  local deadline=$(($(e2e_now_ms) + 60000))
  until st_connected "$one" "$two" && st_connected "$two" "$one" && st_idle "$one" && st_idle "$two"; do
    if [ "$(e2e_now_ms)" -gt "$deadline" ]; then
      cat "$E2E_TMP/$one/syncthing.log" "$E2E_TMP/$two/syncthing.log" >&2 2>/dev/null || true
      fail "the two Syncthing instances did not connect within 60 s"
    fi
    sleep 0.2
  done
}
# st_pause NAME / st_resume NAME: machine NAME's folder stops and starts syncing.
# A busy instance (hashing, settling a clash) may take longer than one call's
# time to answer: the call is made again until it is taken, for up to 60 s.
st_set_paused() { # st_set_paused NAME true|false WHAT
  local deadline=$(($(e2e_now_ms) + 60000))
  until st_api "$1" PATCH /rest/config/folders/notes "{\"paused\":$2}" >/dev/null; do
    [ "$(e2e_now_ms)" -lt "$deadline" ] || fail "$3 the folder on $1"
    sleep 0.5
  done
}
st_pause() { st_set_paused "$1" true pausing; }
st_resume() { st_set_paused "$1" false resuming; }

# --- Unison: the test runs it in a loop between the two folders

# unison_start ONE TWO ARGS...: runs unison between both notes folders again
# and again (ARGS: its rules for clashes), until unison_stop; unison_pause
# and unison_resume hold it between two runs.
unison_start() {
  e2e_require unison
  local one=$1 two=$2; shift 2
  mkdir -p "$E2E_TMP/unison"
  rm -f "$E2E_TMP/unison.paused"
  (
    trap - ERR
    trap 'exit 0' TERM
    while :; do
      # The mark is looked at under the lock that unison_pause takes: once it
      # holds the lock, no run is going on and none begins.
      flock "$E2E_TMP/unison.lock" sh -c '[ -e "$1/unison.paused" ] && exit 0; shift
        UNISON="$0/unison" exec unison "$@" -batch -silent' "$E2E_TMP" "$E2E_TMP" \
        "$(sync_folder "$one")" "$(sync_folder "$two")" "$@" >>"$E2E_TMP/unison.log" 2>&1 || true
      # A synchroniser's period, not a wait for a condition.
      sleep 0.3
    done
  ) &
  UNISON_LOOP=$!
  E2E_PIDS+=($UNISON_LOOP)
}
unison_pause() {
  touch "$E2E_TMP/unison.paused"
  flock "$E2E_TMP/unison.lock" true
}
unison_resume() { rm -f "$E2E_TMP/unison.paused"; }
