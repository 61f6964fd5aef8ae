#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program from build/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target wrenpad -j"$(nproc)"
exec build/wrenpad
