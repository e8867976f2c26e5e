#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer in build/fuzz and runs each of them.
#   scripts/fuzz.sh [seconds]   every target for that long (default 60), one after another
#   scripts/fuzz.sh --brief     every target for a few seconds, two at a time: that they
#                               build and run (scripts/test.sh)
# KYR_JOBS sets the number of build jobs (default: every core).
# Inputs that found something new stay in build/fuzz/corpus/<target>; a crash leaves its
# input in build/fuzz/crashes/ and ends the script with a failure.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=60
jobs=1
if [ "${1:-}" = "--brief" ]; then
  seconds=4
  jobs=2
elif [ -n "${1:-}" ]; then
  seconds="$1"
fi
export CCACHE_BASEDIR="$PWD"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE= -DKYR_FUZZ=ON >/dev/null
cmake --build build/fuzz -j"${KYR_JOBS:-$(nproc)}"

out=build/fuzz
rm -rf "$out/seeds"
"$out/kyr_fuzz_seeds" "$out/seeds" >/dev/null
mkdir -p "$out/crashes" "$out/logs"

run_one() {
  local name="$1" seconds="$2" out="$3"
  local dirs=("$out/corpus/$name")
  mkdir -p "$out/corpus/$name"
  [ -d "$out/seeds/$name" ] && dirs+=("$out/seeds/$name")
  [ -d "fuzz/corpus/$name" ] && dirs+=("fuzz/corpus/$name")
  if "$out/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=3072 -print_final_stats=1 \
       -artifact_prefix="$out/crashes/$name-" "${dirs[@]}" >"$out/logs/$name.log" 2>&1; then
    echo "fuzz $name: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$out/logs/$name.log" | grep -o '[0-9]*$') runs, no crash"
  else
    echo "fuzz $name: FAILED (log $out/logs/$name.log)"
    tail -n 40 "$out/logs/$name.log"
    return 1
  fi
}
export -f run_one

status=0
xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} "$seconds" "$out" < "$out/fuzz_targets.txt" || status=1
exit $status
