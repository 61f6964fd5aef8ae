# Notes and settings kept from one run to the next: stored notes come back
# where they were, in their size and translucency; Exit writes data.txt with
# the same sections, keys and values (CR LF line ends), without a deleted note
# and with the notes that HideAll hid; wrenpad.ini keeps its values and the keys
# and sections that the program does not use.
source "$(dirname "$0")/lib.sh"

e2e_start_display
notes=(
  "[0]" x=120 y=100 w=178 h=33 color=8454143 alpha=255 fontsize=8 fontname=Tahoma "text=First note" aa=0
  "[1]" x=400 y=100 w=220 h=49 color=16744576 alpha=200 fontsize=12 "fontname=Courier New" "text=Line one<br>Line two<br>Line three" aa=1
  "[2]" x=120 y=300 w=150 h=60 color=8421631 alpha=128 fontsize=10 "fontname=DejaVu Serif" "text=a<br><br>b = c" aa=0
  "[3]" x=500 y=400 w=100 h=40 color=16777215 alpha=255 fontsize=8 fontname=Tahoma "text=Delete me" aa=0
  "[4]" x=300 y=500 w=90 h=20 color=8454016 alpha=31 fontsize=9 fontname=Tahoma "text=Upper<BR>case" aa=1
)
e2e_write_crlf "$E2E_TMP/data.txt" "${notes[@]}"
e2e_write_crlf "$E2E_TMP/wrenpad.ini" "[Settings]" HusenSpace=7 BorderWidth=8 EnableGrid=0 GridSize=20 \
  Lock=0 Extra=kept "[Other]" foo=bar
e2e_start_program "$E2E_TMP/data.txt" "$E2E_TMP/wrenpad.ini"
count_notes() { [ "$(e2e_window_count FormHusen)" = "$1" ]; }
e2e_wait_for "the five stored notes" count_notes 5

# --- every note where it was stored, at its stored size, with its translucency
# (alpha a, below 255, shows as the window opacity a/255)
check_windows() {
  local expected=$1 w got found
  for w in $(e2e_windows FormHusen); do
    got=$(e2e_geometry "$w")
    found=$(grep -x "$got .*" <<<"$expected" || true)
    [ -n "$found" ] || fail "a note window at $got, which no stored note has; expected: $(tr '\n' ';' <<<"$expected")"
    local alpha=${found##* } opacity
    opacity=$(xprop -id "$w" _NET_WM_WINDOW_OPACITY | sed -n 's/.*= //p')
    if [ "$alpha" = 255 ]; then
      [ -z "$opacity" ] || [ "$opacity" = 4294967295 ] || fail "opaque note at $got has opacity $opacity"
    else
      [ -n "$opacity" ] && [ $((opacity / 16843009)) = "$alpha" ] || fail "note at $got: opacity '$opacity', expected alpha $alpha of 255"
    fi
  done
}
expected="120 100 178 33 255
400 100 220 49 200
120 300 150 60 128
500 400 100 40 255
300 500 90 20 31"
check_windows "$expected"
note "five stored notes at their places, sizes and translucency"

# --- delete the fourth note with the delete strip, hide all, exit
e2e_hover_until_outer 550 420 650 420    # kept up from the right ghost
e2e_keepalive_stop
xdotool mousemove 488 420 click 1
e2e_wait_for "the deleted note to go" count_notes 4
e2e_choose_menu_item 5
e2e_wait_for "HideAll" count_notes 0
e2e_choose_menu_item 7
status=0; e2e_wait_exit || status=$?
[ $status = 0 ] || fail "Exit ended the program with status $status"

# --- data.txt: CR LF everywhere; the stored notes but the deleted one, numbered
# afresh; the separator written as <br>; each with an id of its own (16
# hexadecimal digits) after its keys
if grep -qv $'\r$' "$E2E_APP/data.txt" || [ -n "$(tail -c1 "$E2E_APP/data.txt" | tr -d '\n')" ]; then
  fail "data.txt has a line not ended by CR LF: $(cat -A "$E2E_APP/data.txt" | head -20)"
fi
printf '%s\n' "${notes[@]:0:33}" "[3]" "${notes[@]:45}" | sed 's/<BR>/<br>/' >"$E2E_TMP/expected.txt"
tr -d '\r' <"$E2E_APP/data.txt" | grep -v '^$' >"$E2E_TMP/written-with-ids.txt" || true
ids=$(grep '^id=' "$E2E_TMP/written-with-ids.txt" || true)
[ "$(grep -cx 'id=[0-9a-f]\{16\}' <<<"$ids")" = 4 ] && [ "$(sort -u <<<"$ids" | wc -l)" = 4 ] ||
  fail "data.txt does not give each note an id of its own: $ids"
grep -v '^id=' "$E2E_TMP/written-with-ids.txt" >"$E2E_TMP/written.txt"
diff -u "$E2E_TMP/expected.txt" "$E2E_TMP/written.txt" >&2 || fail "data.txt differs from the stored notes (above)"
note "data.txt holds the notes as given, less the deleted one, also the hidden ones"

# --- wrenpad.ini: the same values, the unknown key and section kept; the
# workspace switch and the switch that keeps notes above, missing before, are
# written as they were read (on, off)
ini=$(tr -d '\r' <"$E2E_APP/wrenpad.ini")
settings=$(awk '/^\[/{s = $0; next} s == "[Settings]" && NF' <<<"$ini" | sort)
[ "$settings" = "$(printf '%s\n' AllWorkspaces=1 AlwaysOnTop=0 BorderWidth=8 EnableGrid=0 Extra=kept GridSize=20 HusenSpace=7 Lock=0)" ] ||
  fail "wrenpad.ini [Settings] after Exit: $settings"
awk '/^\[/{s = $0; next} s == "[Other]"' <<<"$ini" | grep -qx foo=bar || fail "wrenpad.ini lost [Other] foo=bar: $ini"
note "wrenpad.ini keeps the settings and what it does not know"

# --- the next start shows the four notes again, the hidden ones included
e2e_start_program
e2e_wait_for "the four kept notes" count_notes 4
check_windows "$(grep -v '^500 400' <<<"$expected")"
note "the next start shows the four kept notes"
e2e_choose_menu_item 7
e2e_wait_exit || fail "Exit ended the program with status $?"
e2e_pass
