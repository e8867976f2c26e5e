#!/usr/bin/env bash
# Builds the benchmarks in Release and runs each; they print figures and assert nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
export CCACHE_BASEDIR="$PWD"
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKYR_BUILD_BENCH=ON -DKYR_BUILD_TESTS=OFF >/dev/null
cmake --build build/bench -j"$(nproc)"
for b in build/bench/bench_*; do if [ -f "$b" ] && [ -x "$b" ]; then "$b"; fi; done
