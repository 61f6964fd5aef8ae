# The tray icon where the notification area speaks D-Bus (StatusNotifierItem)
# instead of XEmbed: on a session bus of the test's own, with a watcher that
# stands in for the desktop's panel (sni.py), the program registers its item;
# the item's menu holds the seven commands and the Notes submenu in order, and
# choosing New and Exit through it works. No XEmbed tray runs, and the
# program shows no window.
source "$(dirname "$0")/lib.sh"
SNI="/usr/bin/python3 $(dirname "$0")/sni.py"

e2e_start_display --no-tray
e2e_start_session_bus
$SNI watch >"$E2E_TMP/watcher.log" 2>&1 &
E2E_PIDS+=($!)
watching() { grep -q '^watching' "$E2E_TMP/watcher.log"; }
e2e_wait_for "the StatusNotifierWatcher" watching

registered() { grep -q '^registered ' "$E2E_TMP/watcher.log"; }
one_note() { [ "$(e2e_window_count FormHusen)" = 1 ]; }

started=$(e2e_now_ms)
E2E_WAIT_FOR_TRAY=0 e2e_start_program
e2e_wait_for "the program's item on the bus" registered
read -r _ service path < <(grep '^registered ' "$E2E_TMP/watcher.log" | head -n1)
[ "$(grep -c '^registered ' "$E2E_TMP/watcher.log")" = 1 ] || fail "more than one item: $(cat "$E2E_TMP/watcher.log")"
note "the program registered its item $service $path"

# --- the menu: the seven commands and Notes, with the separators between them
menu=$($SNI menu "$service" "$path")
labels=$(cut -f2 <<<"$menu" | tr -d _ | paste -sd' ')
[ "$labels" = "Settings - New - Lock ShowAll HideAll Notes - Undelete - Exit" ] || fail "the item's menu: $labels"
note "the item's menu: $labels"
entry() { awk -F'\t' -v want="$1" '{label = $2; gsub(/_/, "", label)} label == want {print $1}' <<<"$menu"; }

# --- New through the menu makes a note and opens the editor on it
$SNI click "$service" "$path" "$(entry New)"
e2e_wait_for "a new note after New" one_note
e2e_write_new_note
note "New chosen through D-Bus makes a note"

# --- a notification area was there, so no window replaces it
while [ $(($(e2e_now_ms) - started)) -lt 4500 ]; do sleep 0.1; done
[ -z "$(e2e_windows Wrenpad)" ] || fail "the program showed its window although a notification area was there"
! grep -q "no notification area" "$E2E_TMP/wrenpad.log" || fail "the program found no notification area"
[ -z "$(e2e_tray_icon_window)" ] || fail "an XEmbed icon although no XEmbed tray runs"
note "no window instead of the tray"

# --- Exit through the menu ends the program, which saves
$SNI click "$service" "$path" "$(entry Exit)"
e2e_wait_exit || fail "the program ended with status $?"
[ -f "$E2E_APP/wrenpad.ini" ] || fail "the settings were not written at the end"
note "Exit chosen through D-Bus ends the program"
e2e_pass
