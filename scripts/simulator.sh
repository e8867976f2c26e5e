#!/usr/bin/env bash
# Installs what is missing, builds the panel simulator alone (build/sim/kyrsimulator) and
# starts it with the arguments given (--pty when none), e.g.
#   scripts/simulator.sh --pty --old-radio 30
# kyrsimulator --help lists the switches.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
export CCACHE_BASEDIR="$PWD"
cmake -S . -B build/sim -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKYR_BUILD_TESTS=OFF -DKYR_BUILD_SIMULATOR=ON >/dev/null
cmake --build build/sim --target kyrsimulator -j"${JOBS:-$(nproc)}"
[ $# -eq 0 ] && set -- --pty
exec build/sim/kyrsimulator "$@"
