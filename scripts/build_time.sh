#!/usr/bin/env bash
# Prints the time of a cold build and test run of the test build (AddressSanitizer and
# UndefinedBehaviorSanitizer, as scripts/test.sh makes it) at two jobs: a fresh build
# folder and an empty compiler cache of its own, so nothing earlier helps. Also prints the
# processor time used and whether every compile was cacheable, and the load average, since
# other work on the machine stretches the figures. Usage: scripts/build_time.sh [jobs]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${1:-2}"
dir=build/cold
cache="$(mktemp -d)"
trap 'rm -rf "$cache"' EXIT
rm -rf "$dir"
# The private cache keeps the user's sloppiness (precompiled headers need it).
sloppiness="$(ccache --get-config sloppiness 2>/dev/null || true)"
export CCACHE_SLOPPINESS="${sloppiness:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
export CCACHE_DIR="$cache" CCACHE_BASEDIR="$PWD"
export QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

now() { date +%s.%N; }
cpu() { awk '{print $14 + $15 + $16 + $17}' /proc/$$/stat; }   # this shell and its waited-for children
load() { cut -d' ' -f1-3 /proc/loadavg; }

echo "Cold build and test at $jobs jobs on $(nproc) processors; load average before: $(load)"
t0=$(now); c0=$(cpu)
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKYR_SANITIZE=ON >/dev/null
cmake --build "$dir" -j"$jobs" >"$dir.build.log" 2>&1 || { tail -30 "$dir.build.log"; exit 1; }
t1=$(now); c1=$(cpu)
(cd "$dir" && ctest -j"$jobs" --timeout 300 >"../cold.ctest.log" 2>&1) || { grep -E "Failed|Timeout|\*\*\*" build/cold.ctest.log | head -20; status=1; }
t2=$(now); c2=$(cpu)
hz=$(getconf CLK_TCK)
awk -v b="$(echo "$t1 - $t0" | bc)" -v t="$(echo "$t2 - $t1" | bc)" -v cb="$(echo "($c1 - $c0) / $hz" | bc -l)" \
    -v ct="$(echo "($c2 - $c1) / $hz" | bc -l)" 'BEGIN {
  printf "  build %6.1f s wall (%7.1f s processor)\n  tests %6.1f s wall (%7.1f s processor)\n  total %6.1f s = %.1f min\n", b, cb, t, ct, b + t, (b + t) / 60 }'
grep -E "tests passed|tests failed" build/cold.ctest.log || true
uncacheable=$(ccache -s -v 2>/dev/null | awk '/^Uncacheable calls:/ {print $3}')
cacheable=$(ccache -s -v 2>/dev/null | awk '/^Cacheable calls:/ {print $3}')
echo "  compiler cache: ${cacheable:-?} cacheable compiles, ${uncacheable:-?} not cacheable"
echo "  load average after: $(load)"
exit "${status:-0}"
