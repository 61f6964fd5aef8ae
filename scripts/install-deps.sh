#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when
# missing. With --build, only what building and running the program need
# (scripts/run.sh): a user's desktop gets no test desktops, synchronisers or
# fuzzers.
#
# Usage: install-deps.sh [--build]
set -euo pipefail

build_packages=(
  build-essential cmake pkg-config
  qt6-base-dev libxcb1-dev libxcb-shape0-dev libfontconfig-dev libgl-dev libx11-dev
  fonts-dejavu-core
)

packages=(
  "${build_packages[@]}"
  libbenchmark-dev
  xvfb xauth openbox trayer xdotool x11-utils x11-xserver-utils xcompmgr imagemagick xclip xrestop
  # DejaVu's oblique and condensed faces too: the font tests pick a family
  # that has an italic face, and the core package has none.
  fonts-dejavu-core fonts-dejavu-extra
  # clang's libFuzzer, for the fuzz targets of the file readers
  clang-14 libclang-rt-14-dev
  # the Debian package (cpack -G DEB): dpkg-shlibdeps and strip
  dpkg-dev file
  # tests only: checking the installed files and the package
  desktop-file-utils appstream appstream-util man-db librsvg2-bin lintian
  # tests only: a session bus and a StatusNotifierItem watcher of the test's own
  dbus-daemon python3-gi
  # tests only: real synchronisers between two notes folders, and a watcher
  # that aims a second writer at the program's save
  syncthing unison inotify-tools curl jq
  # tests only: the accessibility bus, to read what each screen shows
  at-spi2-core
  # tests only: the window managers and panel people run, for the desktop
  # tests (xfwm4 with xfce4-panel, KWin on X11, mutter on X11)
  xfwm4 xfce4-panel kwin-x11 mutter
  # tests only: a desktop's real XSETTINGS manager (Xfce's, with its settings
  # store) and a small one for any settings, and a recorder of the X requests
  # a window gets
  xfce4-settings xfconf xsettingsd xtrace
)

[ "${1:-}" != --build ] || packages=("${build_packages[@]}")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
