# `cmake --install` honours DESTDIR and the prefix and installs exactly the
# program's files (no tests, no benchmarks), and the desktop's own checkers
# accept them: the menu entry, the software-centre description, the manual
# page, and the icon at every size, rendered from its SVG.
# Usage: install_files.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
build=$1 source=$2 version=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
note() { echo "  $*"; }

tools=(desktop-file-validate appstream-util appstreamcli man rsvg-convert identify compare)
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing (scripts/install-deps.sh installs it)"; exit 77; }
done

tmp=$(mktemp -d /tmp/wrenpad-install.XXXXXX)
trap 'rm -rf "$tmp"' EXIT

# --- where everything goes
DESTDIR="$tmp/dest" cmake --install "$build" --prefix /opt/wrenpad >"$tmp/install.log"
root="$tmp/dest/opt/wrenpad"
[ -d "$root" ] || fail "nothing under DESTDIR/prefix: $(cat "$tmp/install.log")"
sizes=(16 22 24 32 48 64 128 256)
expected=$(
  {
    echo bin/wrenpad
    echo share/applications/wrenpad.desktop
    echo share/doc/wrenpad/changelog.gz
    echo share/doc/wrenpad/copyright
    for s in "${sizes[@]}"; do echo "share/icons/hicolor/${s}x$s/apps/wrenpad.png"; done
    echo share/icons/hicolor/scalable/apps/wrenpad.svg
    echo share/man/man1/wrenpad.1.gz
    echo share/metainfo/wrenpad.metainfo.xml
    echo share/wrenpad/lock.bmp
  } | sort
)
actual=$(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | sort)
[ "$actual" = "$expected" ] || fail "installed files differ from the expected ones:
$(diff <(echo "$expected") <(echo "$actual") || true)"
[ -x "$root/bin/wrenpad" ] || fail "bin/wrenpad is not executable"
note "installed under DESTDIR and the prefix: $(wc -l <<<"$actual") files"

# --- the menu entry
desktop="$root/share/applications/wrenpad.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects wrenpad.desktop"
grep -qx 'Exec=wrenpad' "$desktop" || fail "the entry does not start bin/wrenpad"
grep -qx 'Icon=wrenpad' "$desktop" || fail "the entry does not name the installed icon"
note "wrenpad.desktop passes desktop-file-validate"

# --- the description for software centres; its id names the menu entry
metainfo="$root/share/metainfo/wrenpad.metainfo.xml"
appstream-util validate-relax --nonet "$metainfo" >"$tmp/validate.log" 2>&1 ||
  fail "appstream-util validate-relax: $(cat "$tmp/validate.log")"
# appstreamcli: no errors, and of the warnings only the one about an id that
# is not a reversed domain name (the project has no domain of its own).
appstreamcli validate --no-net --no-color "$metainfo" >"$tmp/validate.log" 2>&1 || true
if grep -E '^[EW]: ' "$tmp/validate.log" | grep -v 'cid-desktopapp-is-not-rdns' | grep -q .; then
  fail "appstreamcli validate: $(cat "$tmp/validate.log")"
fi
grep -q '<launchable type="desktop-id">wrenpad.desktop</launchable>' "$metainfo" ||
  fail "the metainfo does not launch wrenpad.desktop"
note "wrenpad.metainfo.xml passes appstream-util validate-relax"

# --- the manual page: as lintian reads it, with no warnings from man
page="$root/share/man/man1/wrenpad.1.gz"
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man warns about wrenpad.1: $warnings"
text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$page" 2>/dev/null | col -b)
grep -q "Wrenpad $version" <<<"$text" || fail "the manual page does not carry version $version"
for option in --help --version --data-dir --new --show-all --hide-all --quit; do
  grep -q -- "$option" <<<"$text" || fail "the manual page does not explain $option"
done
note "wrenpad.1 reads without warnings and carries version $version"

# --- the icon: each PNG at its size, and what the SVG renders to now (a
# changed SVG needs data/icons/render-icons.sh run again)
svg="$source/data/icons/wrenpad.svg"
cmp -s "$svg" "$root/share/icons/hicolor/scalable/apps/wrenpad.svg" || fail "the installed SVG differs"
for s in "${sizes[@]}"; do
  png="$root/share/icons/hicolor/${s}x$s/apps/wrenpad.png"
  [ "$(identify -format %wx%h "$png")" = "${s}x$s" ] || fail "the ${s}px icon is $(identify -format %wx%h "$png")"
  rsvg-convert --width "$s" --height "$s" "$svg" --output "$tmp/rendered.png"
  differ=$(compare -metric AE -fuzz 5% "$tmp/rendered.png" "$png" null: 2>&1 || true)
  [ "$differ" = 0 ] || fail "the ${s}px icon is not what wrenpad.svg renders to ($differ pixels differ)"
done
note "the icon at ${sizes[*]} px matches its SVG"
echo "PASS: install_files"
