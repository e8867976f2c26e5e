#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
export CCACHE_BASEDIR="$PWD"
cmake -S . -B build/app -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKYR_BUILD_TESTS=OFF >/dev/null
cmake --build build/app --target kyrmanager kyrdata -j"$(nproc)"
cd build/app && exec ./kyrmanager "$@"
