#!/usr/bin/env bash
# Builds the libFuzzer harnesses in fuzz/ with clang (AddressSanitizer and UndefinedBehaviorSanitizer
# on) and runs each for SECONDS seconds, starting from the seed corpus in fuzz/corpus/NAME. New
# inputs collect in build/fuzz/corpus/NAME, findings in build/fuzz/findings/NAME. Exits non-zero
# when a harness finds a fault. Without clang it says so and does nothing.
#   tools/fuzz.sh SECONDS [HARNESS...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-}
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: tools/fuzz.sh SECONDS [HARNESS...]  (SECONDS: a whole number above 0)" >&2
  exit 2
fi
shift

if ! command -v clang >/dev/null || ! command -v clang++ >/dev/null; then
  echo "fuzz: clang is not installed; the harnesses are not built" >&2
  exit 0
fi

build=build/fuzz
harnesses=("$@")
[ ${#harnesses[@]} -gt 0 ] || harnesses=(command_line_fuzz runner_commands_fuzz user_model_fuzz)
jobs=$(nproc)

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKYVOLLEY_FUZZ=ON \
  -DSKYVOLLEY_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target "${harnesses[@]}" >/dev/null

status=0
for harness in "${harnesses[@]}"; do
  name=${harness%_fuzz}
  corpus="$build/corpus/$name"
  findings="$build/findings/$name"
  mkdir -p "$corpus" "$findings"
  echo "== fuzz $harness for ${seconds}s"
  # The seeds are read, never written: new inputs go to the build's own corpus.
  if ! ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/fuzz/$harness" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "fuzz/corpus/$name" \
    2> "$build/$harness.log"; then
    echo "fuzz: $harness found a fault; the input is in $findings, the report in $build/$harness.log" >&2
    tail -n 40 "$build/$harness.log" >&2
    status=1
  fi
  grep -E '^stat::(number_of_executed_units|peak_rss_mb)|^#[0-9]+.*DONE' "$build/$harness.log" || true
done
exit "$status"
