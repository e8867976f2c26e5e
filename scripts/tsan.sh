#!/usr/bin/env bash
# Builds the tests with ThreadSanitizer in build/tsan (apart from scripts/test.sh) and runs
# the tests of the panel connections: communication thread, USB connection control,
# settings read and write, bridge handshake, connection thread, discovery and whole
# network sessions. Extra arguments replace the test filter. CMAKE_BUILD_PARALLEL_LEVEL
# sets the build's job count (default: one per processor).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --test
export CCACHE_BASEDIR="$PWD"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -g -O1" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build build/tsan -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target kyrtests
filter="${1:-CommThreadFixture.*:ConnectionFixture.*:SettingsFixture.*:*SettingsRead*:CommandQueue.*:Bridge*:Handshake*:Operator*:OperatorWords*:Discover*:ScanThread*:LanPanel*:Links/*Session*:RemoteWindow*:NetworkSettings*:Framings/NetworkHandshakeGivingUp.*:Endings/ReconnectFixture.*:GivenUpWithRealPauses.*}"
QT_QPA_PLATFORM=offscreen TSAN_OPTIONS="halt_on_error=0 suppressions=$PWD/scripts/tsan.supp" \
  build/tsan/kyrtests --gtest_filter="$filter"
