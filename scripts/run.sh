#!/usr/bin/env bash
# Installs what is missing, builds, installs the program into ~/.local and
# starts the installed copy. Its notes live in ~/.config/wrenpad, so cleaning
# the build tree never touches them. With a copy already running, the start
# shows that copy's notes instead.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --build
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target wrenpad -j"$(nproc)"
cmake --install build --prefix "$HOME/.local"
exec "$HOME/.local/bin/wrenpad" "$@"
