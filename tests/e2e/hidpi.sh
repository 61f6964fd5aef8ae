# Notes on HiDPI desktops: at 200 % (QT_SCALE_FACTOR=2, and Xft.dpi 192 as a
# desktop at 200 % sets it) a note's window has twice the pixels, and its text
# is drawn at that resolution: in the text, many 2x2 blocks of device pixels
# are not of one colour, where a picture drawn at 100 % and enlarged has none.
# The outline is whole device pixels, also at 150 %. The lock button's
# see-through colour is cut out exactly at 200 %. The same at 200 % where the
# desktop says it through XSETTINGS (Xfce's real settings daemon: its window
# scaling, its DPI) or Plasma's saved settings, and the user's QT_SCALE_FACTOR
# over them. The focus mark is drawn in whole 2x2 blocks.
source "$(dirname "$0")/lib.sh"

E2E_SCREEN=2048x1536 e2e_start_display
# $80FFFF is light yellow: red 255, green 255, blue 128; its border is 178 178 90.
e2e_write_crlf "$E2E_TMP/data.txt" \
  "[0]" x=100 y=100 w=200 h=36 color=8454143 alpha=255 fontsize=8 fontname=Tahoma "text=Hello<br>World" aa=0 \
  "[1]" x=100 y=200 w=200 h=36 color=8454143 alpha=255 fontsize=8 fontname=Tahoma "text=Hello<br>World" aa=1
fill="255 255 128" border="178 178 90"
two_notes() { [ "$(e2e_window_count FormHusen)" = 2 ]; }

# The share, in per cent, of the aligned 2x2 blocks holding ink in a note's
# text (device pixels X Y W H, from the note's even top-left corner) whose four
# pixels are not all alike; "none" without ink.
detail_share() {
  import -window root -crop "$3x$4+$1+$2" +repage -depth 8 rgb:- 2>/dev/null | od -An -v -tu1 -w3 |
    awk -v w="$3" -v fill="$fill" '
      { p[NR - 1] = $1 " " $2 " " $3 }
      END {
        for (y = 0; y + 1 < NR / w; y += 2)
          for (x = 0; x + 1 < w; x += 2) {
            a = p[y * w + x]; b = p[y * w + x + 1]; c = p[(y + 1) * w + x]; d = p[(y + 1) * w + x + 1]
            if (a == fill && b == fill && c == fill && d == fill) continue
            inked++
            if (a != b || a != c || a != d) uneven++
          }
        if (inked == 0) print "none"; else printf "%d\n", 100 * uneven / inked
      }'
}

# check_scaled WHAT RATIO: both notes at RATIO times their stored place and
# size, their outlines RATIO device pixels wide, and above 100 % their text
# finer than 2x2 blocks (at least a fifth of the inked blocks uneven; Qt's own
# widgets show about half).
check_scaled() {
  local what=$1 r=$2 y id g share
  for y in 100 200; do
    id=""
    for w in $(e2e_windows FormHusen); do
      g=$(e2e_geometry "$w")
      [ "$g" = "$((100 * r)) $((y * r)) $((200 * r)) $((36 * r))" ] && id=$w
    done
    [ -n "$id" ] || fail "$what: no note window at $((100 * r)),$((y * r)) $((200 * r))x$((36 * r)): $(for w in $(e2e_windows FormHusen); do e2e_geometry "$w"; done | tr '\n' ';')"
    e2e_expect "$what: the outline of the note at $y" \
      outline_problems $((100 * r)) $((y * r)) $((200 * r)) $((36 * r)) "$r" "$r" "$r" "$r"
    # (At 100 % there is no finer detail to look for.)
    [ "$r" -gt 1 ] || { note "$what, note at $y: at 100 %"; continue; }
    share=$(detail_share $((100 * r + 10)) $((y * r + 10)) 140 52)
    [ "$share" != none ] || fail "$what: no text in the note at $y"
    [ "$share" -ge 20 ] || fail "$what: only $share % of the text's 2x2 blocks are uneven in the note at $y"
    note "$what, note at $y: $share % of the text's 2x2 blocks have finer detail"
  done
}

# outline_problems X Y W H LEFT TOP RIGHT BOTTOM: the outline is that many
# device pixels wide on each side, all in the border colour, and the two
# pixels inside it all around are the fill: no pixel blended between them.
outline_problems() {
  local x=$1 y=$2 w=$3 h=$4
  e2e_area_pixels "$x" "$y" "$w" "$h" | awk -v ox="$x" -v oy="$y" -v w="$w" -v h="$h" \
      -v l="$5" -v t="$6" -v r="$7" -v b="$8" -v border="$border" -v fill="$fill" '
    { split($1, p, ","); px = p[1] - ox; py = p[2] - oy; c = $2 " " $3 " " $4 }
    px < l || py < t || px >= w - r || py >= h - b {
      if (c != border && nb++ < 3) print "border pixel " px "," py " is " c; next }
    px < l + 2 || py < t + 2 || px >= w - r - 2 || py >= h - b - 2 {
      if (c != fill && nf++ < 3) print "pixel " px "," py " inside the border is " c }'
}

# --- QT_SCALE_FACTOR=2
export QT_ENABLE_HIGHDPI_SCALING=1
QT_SCALE_FACTOR=2 e2e_start_program "$E2E_TMP/data.txt"
e2e_wait_for "the two stored notes" two_notes
check_scaled "QT_SCALE_FACTOR=2" 2
[ -n "${E2E_SHOT:-}" ] && import -window root "${E2E_SHOT%.png}-scale2.png"

# The lock button at 200 %: its picture is 48 pixels a side, and no magenta
# pixel of it shows (the shape leaves them out, and none is blended with another colour).
e2e_hover_until_outer 300 230 700 230   # kept up from the right ghost
lock=$(e2e_windows FormOuterLock)
set -- $(e2e_geometry "$lock")
[ "$3 $4" = "48 48" ] || fail "the lock button is $3x$4 at 200 %"
magenta=$(e2e_area_pixels "$1" "$2" 48 48 | awk '$2 > 160 && $4 > 160 && $3 < 100' | grep -c . || true)
e2e_keepalive_stop
[ "$magenta" = 0 ] || fail "$magenta magenta pixels of the lock button show"
note "the lock button is 48x48 with its see-through colour cut out"

# The focus mark at 200 %: the note chosen from the Notes menu shows its
# dotted frame in whole 2x2 blocks of device pixels, every other logical pixel
# of the ring two logical pixels inside its edge in the text's colour.
# mark_row_problems X Y W R: the ring's top row of the note at device (X, Y),
# W device pixels wide, at ratio R.
mark_row_problems() {
  local r=$4
  e2e_area_pixels $(($1 + 2 * r)) $(($2 + 2 * r)) $(($3 - 4 * r)) "$r" | awk -v ox="$1" -v r="$r" -v fill="$fill" '
    { split($1, p, ","); lx = int((p[1] - ox) / r); c = $2 " " $3 " " $4
      want = (lx + 2) % 2 == 0 ? "0 0 0" : fill
      if (c != want && n++ < 3) print "pixel " p[1] "," p[2] " of the frame is " c ", not " want }'
}
e2e_open_notes_menu
xdotool key Return
first=$(for w in $(e2e_windows FormHusen); do
  if [ "$(e2e_geometry "$w")" = "200 200 400 72" ]; then echo "$w"; fi; done)
first_focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$first" ]; }
e2e_wait_for "the chosen note to have the keyboard focus" first_focused
e2e_expect "the focus mark at 200 %" mark_row_problems 200 200 400 2
[ -n "${E2E_SHOT:-}" ] && import -window root "${E2E_SHOT%.png}-focus-scale2.png"
note "the note chosen from the Notes menu shows its focus mark in 2x2 blocks"
xdotool mousemove 1900 1400
kill "$WRENPAD_PID"
e2e_wait_exit || fail "the program ended with status $?"

# --- Xft.dpi: 192, as GNOME on X11 sets it at 200 %
echo "Xft.dpi: 192" | xrdb -nocpp -merge
e2e_start_program
e2e_wait_for "the two stored notes" two_notes
check_scaled "Xft.dpi 192" 2
[ -n "${E2E_SHOT:-}" ] && import -window root "${E2E_SHOT%.png}-xftdpi.png"
kill "$WRENPAD_PID"
e2e_wait_exit || fail "the program ended with status $?"
xrdb -nocpp -remove </dev/null
echo "Xft.dpi: 96" | xrdb -nocpp -merge

# --- 150 %: windows of round(1.5 x size) device pixels, outlines of whole
# pixels, two wide on every side, no pixel in between colours.
QT_SCALE_FACTOR=1.5 e2e_start_program
e2e_wait_for "the two stored notes" two_notes
for w in $(e2e_windows FormHusen); do
  set -- $(e2e_geometry "$w")
  [ "$3 $4" = "300 54" ] || fail "a note at 150 % is $3x$4, not 300x54"
  e2e_expect "the outline at 150 %" outline_problems "$1" "$2" 300 54 2 2 2 2
done
note "at 150 %: notes of 300x54 device pixels, outlines of whole pixels"
[ -n "${E2E_SHOT:-}" ] && import -window root "${E2E_SHOT%.png}-scale1.5.png"
e2e_choose_menu_item 7
e2e_wait_exit || fail "Exit ended the program with status $?"

# --- The desktop's scale said another way than Xft.dpi. (The program tells
# what it chose with WRENPAD_DEBUG_SCALE: shown when a check fails.)
export WRENPAD_DEBUG_SCALE=1
xrdb -nocpp -remove </dev/null
# run_scaled WHAT RATIO SHOT: the program started (with the environment its
# caller gives), both notes checked at RATIO, a screenshot, the program ended.
# (The tray host, a GTK 2 program, follows the desktop's settings too: under
# GNOME's it gives the icon a 88x22 place, which the tests' search for the
# icon does not expect; the notes are what is checked here.)
run_scaled() {
  E2E_WAIT_FOR_TRAY=0 e2e_start_program
  e2e_wait_for "the two stored notes" two_notes
  check_scaled "$1" "$2"
  [ -n "${E2E_SHOT:-}" ] && import -window root "${E2E_SHOT%.png}-$3.png"
  kill "$WRENPAD_PID"
  e2e_wait_exit || fail "the program ended with status $?"
}

# Xfce's "Window Scaling 2x": its settings daemon publishes
# Gdk/WindowScalingFactor 2 in XSETTINGS and leaves Xft.dpi alone.
e2e_start_xsettings Gdk/WindowScalingFactor=2
run_scaled "Xfce's window scaling 2x (XSETTINGS)" 2 xfce-window-scaling
# The user's own QT_SCALE_FACTOR wins over it.
QT_SCALE_FACTOR=1 run_scaled "QT_SCALE_FACTOR=1 beside Xfce's 2x" 1 user-over-xsettings
e2e_stop_xsettings

# Xfce's custom DPI of 192 alone (XSETTINGS Xft/DPI, and Xft.dpi as the daemon writes it).
e2e_start_xsettings Xft/DPI=192
run_scaled "Xfce's DPI 192 (XSETTINGS)" 2 xfce-dpi
e2e_stop_xsettings

# GNOME at 200 % on X11 publishes the window scale 2 and both text DPIs:
# Gdk/UnscaledDPI 96, Xft/DPI 192 (already scaled). xsettingsd publishes the
# same as a real XSETTINGS manager, without the Xft.dpi resource that GNOME
# also sets: 200 %, not 400 %.
e2e_require xsettingsd
printf 'Gdk/WindowScalingFactor 2\nGdk/UnscaledDPI %d\nXft/DPI %d\n' $((96 * 1024)) $((192 * 1024)) \
  >"$E2E_TMP/xsettingsd.conf"
xsettingsd -c "$E2E_TMP/xsettingsd.conf" >"$E2E_TMP/xsettingsd.log" 2>&1 &
E2E_XSETTINGS_PIDS=($!)
E2E_PIDS+=($!)
e2e_wait_started "the XSETTINGS manager (xsettingsd)" "$E2E_TMP/xsettingsd.log" \
  e2e_xsettings_published Gdk/WindowScalingFactor Gdk/UnscaledDPI Xft/DPI
run_scaled "GNOME's 200 % (XSETTINGS from xsettingsd)" 2 gnome-xsettings
e2e_stop_xsettings

# Plasma on X11, the program started outside the environment that Plasma's
# start gives the session (no QT_SCREEN_SCALE_FACTORS): its saved display
# scale (Xvfb's one screen is called "screen"), and its forced font DPI alone.
mkdir -p "$E2E_TMP/kde"
printf '[KScreen]\nScaleFactor=2\nScreenScaleFactors=screen=2;\n' >"$E2E_TMP/kde/kdeglobals"
XDG_CURRENT_DESKTOP=KDE XDG_SESSION_TYPE=x11 XDG_CONFIG_HOME="$E2E_TMP/kde" \
  run_scaled "Plasma's display scale (kdeglobals)" 2 plasma-kdeglobals
# The user's own QT_SCREEN_SCALE_FACTORS wins over it.
QT_SCREEN_SCALE_FACTORS="screen=1;" XDG_CURRENT_DESKTOP=KDE XDG_SESSION_TYPE=x11 XDG_CONFIG_HOME="$E2E_TMP/kde" \
  run_scaled "QT_SCREEN_SCALE_FACTORS=screen=1 beside Plasma's 2x" 1 user-over-kdeglobals
rm "$E2E_TMP/kde/kdeglobals"
printf '[General]\nforceFontDPI=192\n' >"$E2E_TMP/kde/kcmfonts"
XDG_CURRENT_DESKTOP=KDE XDG_SESSION_TYPE=x11 XDG_CONFIG_HOME="$E2E_TMP/kde" \
  run_scaled "Plasma's forced font DPI (kcmfonts)" 2 plasma-kcmfonts
e2e_pass
