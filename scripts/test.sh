#!/usr/bin/env bash
# Builds and runs every test: the unit and widget tests (offscreen), the
# end-to-end tests (each starts its own X server, window manager and tray),
# then the unit tests once more under AddressSanitizer and
# UndefinedBehaviorSanitizer, and last the benchmarks, which report figures.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs="$(nproc)"

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWRENPAD_WERROR=ON
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DWRENPAD_SANITIZE=ON \
      -DWRENPAD_BENCHMARKS=OFF -DWRENPAD_E2E=OFF -DWRENPAD_WERROR=ON
cmake --build build-sanitize -j"$jobs"
(cd build-sanitize && ctest --output-on-failure -j"$jobs" -L unit)

if [ -x bench/run-benchmarks.sh ]; then
  bench/run-benchmarks.sh build
fi
