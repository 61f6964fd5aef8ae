# Text copied in a note's editor outlives the program: with the desktop's
# clipboard manager running (Xfce's xfsettingsd), each way out (Exit from the
# tray menu, SIGTERM, a later start with --quit) ends with status 0, the note
# written, and the copied lines then come from the manager. Qt hands the text
# over as it is torn down, where an offer of rich text made it abort.
source "$(dirname "$0")/lib.sh"
e2e_require xclip

e2e_start_display
# The manager with a home and settings of its own (XDG dirs under the test's folder).
mkdir -p "$E2E_TMP/home"
HOME="$E2E_TMP/home" XDG_DATA_HOME="$E2E_TMP/home/data" XDG_CACHE_HOME="$E2E_TMP/home/cache" \
  e2e_start_xsettings Xft/DPI=96
owner() { /usr/bin/python3 -S "$E2E_LIB_DIR/xwindows.py" selection-owner "$1" || true; }
manager_present() { [ -n "$(owner CLIPBOARD_MANAGER)" ]; }
e2e_wait_for "xfsettingsd to own CLIPBOARD_MANAGER" manager_present

e2e_write_crlf "$E2E_TMP/data.txt" \
  "[0]" x=100 y=100 w=178 h=33 color=8454143 alpha=255 fontsize=8 fontname=Tahoma text=first aa=0
count_notes() { [ "$(e2e_window_count FormHusen)" = "$1" ]; }
clipboard_text() { timeout 5 xclip -o -selection clipboard 2>/dev/null; }
clipboard_is() { [ "$(clipboard_text)" = "$1" ]; }
# e2e_wait_for, telling what the clipboard holds instead when it does not come.
wait_for_clipboard() {
  e2e_wait_quietly 15000 clipboard_is "$2" || fail "$1: the clipboard holds \"$(clipboard_text)\", not \"$2\""
}

# The clipboard's owner is another window than before the copy.
copied() { local now; now=$(owner CLIPBOARD); [ -n "$now" ] && [ "$now" != "$before" ]; }

first=1
for way in tray SIGTERM --quit; do
  if [ $first = 1 ]; then e2e_start_program "$E2E_TMP/data.txt"; first=0; else e2e_start_program; fi
  e2e_wait_for "the stored note" count_notes 1
  text="copied $way"$'\n  # second *line*'
  e2e_open_editor 120 110
  before=$(owner CLIPBOARD)
  e2e_type_into_editor "$E2E_EDITOR" ""
  xdotool key ctrl+a
  xdotool type --delay 30 "copied $way"
  xdotool key Return
  xdotool type --delay 30 "  # second *line*"
  xdotool key ctrl+a ctrl+c
  # The clipboard is not read here: a first request made Qt prepare every
  # format of its offer while it could, which hid the abort at the end.
  e2e_wait_for "$way: the copy to take the clipboard" copied
  e2e_editor_ok "$E2E_EDITOR"
  e2e_wait_for "$way: the editor to close" e2e_no_editor
  case $way in
    tray) e2e_choose_menu_item 7 ;;
    SIGTERM) kill -TERM "$WRENPAD_PID" ;;
    --quit) e2e_start_again --quit; [ "$E2E_RC" = 0 ] || fail "--quit: the second start ended with $E2E_RC" ;;
  esac
  status=0; e2e_wait_exit || status=$?
  [ $status = 0 ] || fail "$way: the program ended with status $status"
  e2e_no_sanitizer_report "$way"
  ! grep -q QFontDatabase "$E2E_TMP/wrenpad.log" || fail "$way: Qt complained at the end: $(cat "$E2E_TMP/wrenpad.log")"
  grep -qF "text=copied $way<br>  # second *line*" "$E2E_APP/data.txt" ||
    fail "$way: data.txt lacks the edited note: $(cat "$E2E_APP/data.txt")"
  wait_for_clipboard "$way: after the end, the text kept by the clipboard manager" "$text"
  note "$way: status 0, the note written, the copied text kept by the manager"
done
e2e_pass
