#!/usr/bin/env bash
# Renders the icon's PNGs from wrenpad.svg, the one picture of the icon. Run
# it after changing the SVG and commit the PNGs with it; the build uses the
# committed files (the tray icon and the Settings dialog load them from the
# program's resources) and needs no SVG renderer. Needs rsvg-convert
# (Debian: librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" wrenpad.svg --output "wrenpad-$size.png"
done
