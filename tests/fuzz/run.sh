#!/usr/bin/env bash
# Runs each fuzz target for a bounded time from its seed corpus.
#   tests/fuzz/run.sh BUILD_DIR [SECONDS_EACH] [TARGET...]
# BUILD_DIR was configured with clang and -DWRENPAD_FUZZ=ON; TARGETs are ini,
# palette, encodedtext, notemerge and xsettings (all by default). New inputs the fuzzer finds go to a
# scratch folder (FUZZ_WORK, default BUILD_DIR/fuzz-work), never into the seed
# corpora; an input that fails is kept in BUILD_DIR/fuzz-artifacts and the
# script fails. Extra libFuzzer options can be given in FUZZ_OPTIONS.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: run.sh BUILD_DIR [SECONDS_EACH] [TARGET...]}
build=$(cd "$build" && pwd)
seconds=${2:-60}
shift $(($# >= 2 ? 2 : 1))
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(ini palette encodedtext notemerge xsettings)
work=${FUZZ_WORK:-$build/fuzz-work}
artifacts=$build/fuzz-artifacts
mkdir -p "$artifacts"

failed=()
for t in "${targets[@]}"; do
  exe=$build/tests/fuzz/fuzz_$t
  [ -x "$exe" ] || { echo "fuzz: no $exe (build it first)" >&2; exit 1; }
  seeds=("$here/$t/corpus")
  [ "$t" = ini ] && seeds+=("$here/../data/ini")
  mkdir -p "$work/$t"
  echo "fuzz: $t for ${seconds}s"
  log=$build/fuzz-$t.log
  # -timeout: one input taking this long is a hang; -rss_limit_mb: runaway memory.
  # shellcheck disable=SC2086
  if "$exe" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$artifacts/$t-" ${FUZZ_OPTIONS:-} "$work/$t" "${seeds[@]}" >"$log" 2>&1; then
    grep -E '^#[0-9]+.*(DONE|pulse)' "$log" | tail -n1 || true
    grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "$log" | tr '\n' ' '
    echo
  else
    echo "fuzz: $t FAILED; the end of its log ($log):"
    tail -n 40 "$log"
    failed+=("$t")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failures in ${failed[*]}; inputs in $artifacts" >&2
  exit 1
fi
echo "fuzz: ${#targets[@]} targets ran ${seconds}s each without a finding"
