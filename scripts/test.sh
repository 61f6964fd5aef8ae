#!/usr/bin/env bash
# Builds and runs every test: the unit and widget tests (offscreen), the
# end-to-end tests (each starts its own X server, window manager and tray),
# then the unit tests and the program's ways out (Exit, SIGTERM, a save that
# fails at exit) once more under AddressSanitizer and UndefinedBehaviorSanitizer
# with leak checking, then the fuzz targets of the file readers for a minute
# each (WRENPAD_FUZZ_SECONDS), and last the benchmarks, which report figures.
# Ends with the time each step took.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"
fuzz_seconds=${WRENPAD_FUZZ_SECONDS:-60}

timings=()
step_start=$SECONDS
step_done() {
  timings+=("$(printf '%-34s %5d s' "$1" $((SECONDS - step_start)))")
  step_start=$SECONDS
}
print_timings() {
  echo "--- time per step"
  printf '%s\n' "${timings[@]}"
  printf '%-34s %5d s\n' "all" "$SECONDS"
}
trap print_timings EXIT

scripts/install-deps.sh
step_done "packages"

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWRENPAD_WERROR=ON
cmake --build build -j"$jobs"
step_done "build"
(cd build && ctest --output-on-failure -j"$jobs" -LE e2e)
step_done "unit and widget tests"
(cd build && ctest --output-on-failure -L e2e)
step_done "end-to-end tests"

# The end-to-end tests labelled exit run here against the sanitized program.
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DWRENPAD_SANITIZE=ON \
      -DWRENPAD_BENCHMARKS=OFF -DWRENPAD_E2E=ON -DWRENPAD_WERROR=ON
cmake --build build-sanitize -j"$jobs"
step_done "sanitizer build"
(cd build-sanitize && ctest --output-on-failure -j"$jobs" -L 'unit|exit')
step_done "sanitizer tests"

CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DWRENPAD_FUZZ=ON -DWRENPAD_TESTS=OFF -DWRENPAD_BENCHMARKS=OFF
cmake --build build-fuzz -j"$jobs" --target fuzz_ini fuzz_palette fuzz_encodedtext fuzz_notemerge fuzz_xsettings
step_done "fuzz build"
tests/fuzz/run.sh build-fuzz "$fuzz_seconds"
step_done "fuzzing"

if [ -x bench/run-benchmarks.sh ]; then
  bench/run-benchmarks.sh build
fi
step_done "benchmarks"
