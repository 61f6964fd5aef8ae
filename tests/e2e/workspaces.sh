# Workspaces (each window manager of the tests starts four): with "Show notes
# on every workspace" on (the default, also when wrenpad.ini lacks the key)
# every note is on all of them and shows on the second one too, and so do the
# tools, the editor and a new note there, also after HideAll and ShowAll.
# Switched off in Settings, the notes move to the workspace in view and stay
# there: the other workspaces show none. Started with it off, the notes come
# up on the workspace in view (the third), a new note on another workspace
# stays on that one, and HideAll and ShowAll bring each back where it was.
source "$(dirname "$0")/lib.sh"

e2e_start_display
e2e_write_crlf "$E2E_TMP/data.txt" \
  "[0]" x=200 y=200 w=178 h=33 color=8454143 alpha=255 fontsize=8 fontname=Tahoma "text=one" aa=0 \
  "[1]" x=500 y=400 w=178 h=33 color=8454143 alpha=255 fontsize=8 fontname=Tahoma "text=two" aa=0
e2e_write_crlf "$E2E_TMP/wrenpad.ini" "[Settings]" GridSize=10 Lock=0

# The notes shown on the workspace in view (as the window manager leaves them:
# mapped, or under mutter mapped and on this workspace).
shown_notes() { [ "$(e2e_in_view $(e2e_windows FormHusen) | grep -c .)" = "$1" ]; }
notes_on() { # WORKSPACE: every note window the program has mapped is there
  local w bad=""
  for w in $(e2e_search --all --pid "$WRENPAD_PID" --name '^FormHusen$'); do
    [ "$(e2e_workspace_of "$w")" = "$1" ] || bad="$bad $w:$(e2e_workspace_of "$w")"
  done
  [ -z "$bad" ] || echo "notes elsewhere:$bad"
}

# The five tool windows, shown on the workspace in view: mapped (viewable) and
# there or on every workspace (the window manager's list of windows holds
# those of the other workspaces too).
tools_in_view() {
  local w bad=""
  for w in $E2E_OUTER_IDS; do
    xwininfo -id "$w" | grep -q 'Map State: IsViewable' && [ -n "$(e2e_in_view "$w")" ] ||
      bad="$bad $(xprop -id "$w" WM_NAME | sed 's/.*= //'):$(e2e_workspace_of "$w")"
  done
  [ -z "$bad" ] || echo "tool windows not in view:$bad"
}
# Opens the editor on the note at 200,200 and closes it with Escape.
edit_and_escape() {
  xdotool mousemove 250 210 sleep 0.2 click --repeat 2 --delay 80 1
  e2e_wait_for "the editor on workspace $1" e2e_editor_open
  xdotool key Escape
  e2e_wait_for "the editor to close" e2e_no_editor
}

# --- on by default: every note on every workspace
e2e_start_program "$E2E_TMP/data.txt" "$E2E_TMP/wrenpad.ini"
e2e_wait_for "the stored notes" shown_notes 2
e2e_expect "the notes on every workspace" notes_on 4294967295
# The tools and the editor are shown on the first workspace first.
e2e_hover_until_outer 250 210 450 210
e2e_expect "the tools on the first workspace" tools_in_view
e2e_keepalive_stop
edit_and_escape 1
e2e_go_to_workspace 1
e2e_wait_for "the notes on the second workspace" shown_notes 2
note "on: _NET_WM_DESKTOP is 0xFFFFFFFF for both notes, and workspace 2 shows them"

# The tools and the editor come up on the workspace in view.
e2e_hover_until_outer 250 210 450 210
e2e_expect "the tools on the second workspace" tools_in_view
e2e_keepalive_stop
note "workspace 2: a hover shows the five tools"
edit_and_escape 2
note "workspace 2: the editor opens there"

# A new note made there is shown there (and on every workspace), and so are
# all three after HideAll and ShowAll.
e2e_choose_menu_item 2
e2e_wait_for "the editor on the new note" e2e_editor_open
xdotool type --delay 30 "three"
xdotool key Tab Return   # the Ok button follows the text
e2e_wait_for "the editor to close" e2e_no_editor
e2e_wait_for "the new note on the second workspace" shown_notes 3
e2e_expect "the new note on every workspace" notes_on 4294967295
e2e_choose_menu_item 5
e2e_wait_for "HideAll" shown_notes 0
e2e_choose_menu_item 4
e2e_wait_for "the three notes after ShowAll on the second workspace" shown_notes 3
e2e_expect "the notes on every workspace after ShowAll" notes_on 4294967295
note "workspace 2: a new note shows there; HideAll and ShowAll bring all three back there"

# --- switched off in Settings (on workspace 2): the notes stay on workspace 2 only
settings_open() { [ -n "$(e2e_windows Settings)" ]; }
e2e_choose_menu_item 1
e2e_wait_for "the Settings dialog on the second workspace" settings_open
read -r dx dy _ _ <<<"$(e2e_geometry "$(e2e_windows Settings)")"
xdotool mousemove $((dx + 16)) $((dy + 272 + 14)) click 1
sleep 0.2
xdotool key Return
e2e_wait_for "the Settings dialog to close" eval '! settings_open'
e2e_expect "the notes on the second workspace only" notes_on 1
shown_notes 3 || fail "workspace 2 lost its notes: $(e2e_in_view $(e2e_windows FormHusen) | grep -c .) shown"
e2e_go_to_workspace 0
e2e_wait_for "no note on the first workspace" shown_notes 0
e2e_go_to_workspace 2
e2e_wait_for "no note on the third workspace" shown_notes 0
note "off: the notes moved to workspace 2 and no other workspace shows them"

e2e_go_to_workspace 1
e2e_choose_menu_item 7
e2e_wait_exit || fail "Exit ended the program with status $?"
tr -d '\r' <"$E2E_APP/wrenpad.ini" | grep -qx 'AllWorkspaces=0' || fail "wrenpad.ini lacks AllWorkspaces=0: $(cat "$E2E_APP/wrenpad.ini")"
tr -d '\r' <"$E2E_APP/wrenpad.ini" | grep -qx 'GridSize=10' || fail "wrenpad.ini lost GridSize=10"

# --- started with it off, on the third workspace: the notes come up there
# (the one in view, not the first)
e2e_go_to_workspace 2
e2e_start_program
e2e_wait_for "the stored notes" shown_notes 3
e2e_expect "the notes on the third workspace" notes_on 2
e2e_go_to_workspace 1
e2e_wait_for "no note on the second workspace" shown_notes 0
# A new note made there stays there.
e2e_choose_menu_item 2
e2e_wait_for "the editor on the new note" e2e_editor_open
xdotool type --delay 30 "on two"
xdotool key Tab Return   # the Ok button follows the text
e2e_wait_for "the editor to close" e2e_no_editor
e2e_wait_for "the new note on the second workspace" shown_notes 1
new=$(e2e_in_view $(e2e_windows FormHusen))
[ "$(e2e_workspace_of "$new")" = 1 ] || fail "the new note is on workspace $(e2e_workspace_of "$new")"
# HideAll and ShowAll from the third workspace: each note comes back where it was.
e2e_go_to_workspace 2
e2e_wait_for "the three notes on the third workspace" shown_notes 3
e2e_choose_menu_item 5
e2e_wait_for "HideAll" shown_notes 0
e2e_choose_menu_item 4
e2e_wait_for "ShowAll" shown_notes 3
[ "$(e2e_workspace_of "$new")" = 1 ] || fail "after ShowAll the new note is on workspace $(e2e_workspace_of "$new")"
e2e_go_to_workspace 1
e2e_wait_for "the new note still on the second workspace" shown_notes 1
e2e_go_to_workspace 0
e2e_wait_for "no note on the first workspace" shown_notes 0
note "started off: notes on the workspace in view; a new one stays on its own, also through HideAll and ShowAll"

e2e_choose_menu_item 7
e2e_wait_exit || fail "Exit ended the program with status $?"
e2e_pass
