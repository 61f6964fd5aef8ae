# The tray icon as Xfce's panel shows it: the program's StatusNotifierItem,
# drawn by the panel's notification area (no X window of the program stands
# for it), with the panel's tooltip, and the program's menu opened by the
# panel with a right click: its commands in order, New making a note, Exit
# ending the program and taking the icon out of the panel.
source "$(dirname "$0")/lib.sh"
[ "${E2E_WM:-openbox}" = xfwm4 ] || { echo "SKIP: $(basename "$0") runs under E2E_WM=xfwm4 (Xfce's panel)" >&2; exit 77; }

e2e_start_display
e2e_start_program

# --- the icon: in the panel's band at the top, of icon size; nothing else shown
read -r ix iy iw ih <<<"$(e2e_tray_icon_geometry)"
[ "$iw" -ge 12 ] && [ "$iw" -le 32 ] && [ "$ih" -ge 12 ] && [ "$ih" -le 32 ] && [ $((iy + ih)) -le 27 ] ||
  fail "tray icon drawn at $ix,$iy ${iw}x$ih, not an icon in the panel's band"
[ -z "$(e2e_tray_icon_window)" ] || fail "an XEmbed icon window although the panel takes the item"
shown=$(e2e_search --onlyvisible --pid "$WRENPAD_PID")
[ -z "$shown" ] || fail "windows of the program shown at start: $shown"
read -r service path <<<"$(e2e_sni_item)"
note "the panel draws the icon at $ix,$iy (${iw}x$ih); item $service $path"

# --- the hint: resting on the icon, the panel shows a tooltip (the panel
# gives it a line of padding: up to 48 rows)
xdotool mousemove 600 400; sleep 0.1; xdotool mousemove $((ix + iw / 2)) $((iy + ih / 2))
panel_tooltip() {
  local w
  for w in $(e2e_search --onlyvisible --class '^wrapper-2\.0$'); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q TOOLTIP && { echo "$w"; return 0; }
  done
  return 1
}
e2e_wait_for "the tray icon's tooltip" panel_tooltip >/dev/null
read -r tx ty tw th <<<"$(e2e_geometry "$(panel_tooltip)")"
[ "$tw" -ge 60 ] && [ "$tw" -le 260 ] && [ "$th" -ge 14 ] && [ "$th" -le 48 ] ||
  fail "the tooltip is ${tw}x$th, not the size of one line of about 15 characters"
note "the panel's tooltip for the icon (${tw}x$th)"

# --- the menu, as the panel opens it: the commands in order, 4 separators
e2e_open_tray_menu
# (Labels as the item sends them, without their mnemonic marks.)
labels=$(/usr/bin/python3 "$(dirname "$0")/sni.py" menu $service $path | cut -f2 | tr -d _ | tr '\n' '|')
[ "$labels" = "Settings|-|New|-|Lock|ShowAll|HideAll|Notes|-|Undelete|-|Exit|" ] ||
  fail "the item's menu, top to bottom: $labels"
xdotool key Escape
e2e_wait_for "the panel's menu to close" eval '[ -z "$(e2e_menu_window)" ]'
note "the panel opens the menu: $labels"

# --- New from the panel's menu (keyboard, as with any tray): a note
one_note() { [ "$(e2e_window_count FormHusen)" = 1 ]; }
e2e_choose_menu_item 2
e2e_wait_for "a new note after New" one_note
e2e_write_new_note
note "New from the panel's menu makes a note"

# --- Exit from the panel's menu: status 0, the icon leaves the panel
e2e_choose_menu_item 7
e2e_wait_exit || fail "Exit ended the program with status $?"
icon_gone() { [ -z "$(e2e_tray_icon_geometry)" ]; }
e2e_wait_for "the icon to leave the panel" icon_gone
note "Exit from the panel's menu ends the program; the panel drops the icon"
e2e_pass
