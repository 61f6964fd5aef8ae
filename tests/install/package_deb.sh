# `cpack -G DEB` makes a Debian package of the installed files under /usr,
# with the shared libraries the program links as dependencies (found by
# dpkg-shlibdeps), and lintian finds no error in it. Skipped when lintian is
# missing (scripts/install-deps.sh installs it).
# Usage: package_deb.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
build=$1 version=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
note() { echo "  $*"; }

for tool in cpack dpkg-deb dpkg-shlibdeps file; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing (scripts/install-deps.sh installs it)"; exit 77; }
done

tmp=$(mktemp -d /tmp/wrenpad-package.XXXXXX)
trap 'rm -rf "$tmp"' EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp" >"$tmp/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$tmp/cpack.log")"
arch=$(dpkg --print-architecture)
deb="$tmp/wrenpad_${version}_$arch.deb"
[ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$tmp")"
note "made $(basename "$deb")"

# --- the control data
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = wrenpad ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = utils ] || fail "Section: $(field Section)"
[[ "$(field Maintainer)" =~ ^.+\ \<.+@.+\>$ ]] || fail "Maintainer: $(field Maintainer)"
depends=$(field Depends)
names=$(sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends")
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libxcb1 libxcb-shape0 qt6-qpa-plugins; do
  grep -qxF "$package" <<<"$names" || fail "Depends lacks $package: $depends"
done
[ -n "$(field Description)" ] || fail "no Description"
note "Depends: $depends"

# --- the files: the installed ones under /usr, the program stripped, and the
# copyright and changelog Debian asks of every package
expected=$(
  {
    echo ./usr/bin/wrenpad
    echo ./usr/share/applications/wrenpad.desktop
    for s in 16 22 24 32 48 64 128 256; do echo "./usr/share/icons/hicolor/${s}x$s/apps/wrenpad.png"; done
    echo ./usr/share/icons/hicolor/scalable/apps/wrenpad.svg
    echo ./usr/share/man/man1/wrenpad.1.gz
    echo ./usr/share/metainfo/wrenpad.metainfo.xml
    echo ./usr/share/wrenpad/lock.bmp
    echo ./usr/share/doc/wrenpad/copyright
    echo ./usr/share/doc/wrenpad/changelog.gz
  } | sort
)
actual=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)
[ "$actual" = "$expected" ] || fail "the package's files differ from the expected ones:
$(diff <(echo "$expected") <(echo "$actual") || true)"
dpkg-deb -x "$deb" "$tmp/root"
file "$tmp/root/usr/bin/wrenpad" | grep -q ', stripped' || fail "the program is not stripped: $(file "$tmp/root/usr/bin/wrenpad")"
note "$(wc -l <<<"$actual") files, the program stripped"

# --- lintian
if ! command -v lintian >/dev/null; then
  echo "SKIP: lintian is missing (scripts/install-deps.sh installs it)"
  exit 77
fi
lintian --fail-on error --display-info "$deb" >"$tmp/lintian.log" 2>&1 || {
  cat "$tmp/lintian.log"
  fail "lintian reports errors"
}
note "lintian: no errors; what else it says:"
grep '^[WIP]: ' "$tmp/lintian.log" | sed 's/^/    /' || true
echo "PASS: package_deb"
