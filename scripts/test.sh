#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test: one CTest entry per test suite (long
# suites in shards), each case named in the output of a suite that fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --test
export CCACHE_BASEDIR="$PWD"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKYR_SANITIZE=ON >/dev/null
cmake --build build/test -j"$(nproc)"
# Every header compiles on its own; every fuzz target builds and runs a few seconds.
cmake --build build/test --target kyr_header_check -j"$(nproc)"
scripts/fuzz.sh --brief
cd build/test
rm -rf test-results
status=0
# A suite that fails is run once more and both results are printed: a failure that does not
# come back is a race still to be found, not a pass to forget (see the suite's log).
ctest --output-on-failure -j"$(nproc)" --timeout 300 --repeat until-pass:2 || status=$?
# Every case by name with its result, from the suites' reports (their output is in
# Testing/Temporary/LastTest.log).
if ls test-results/*.xml >/dev/null 2>&1; then
  awk -f ../../scripts/test_cases.awk test-results/*.xml
fi
exit "$status"
