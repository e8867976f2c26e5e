#!/usr/bin/env bash
# Builds the benchmarks in Release and runs each; they print figures and assert nothing.
# Then prints the program's start-up time to its idle main window beside a bare Qt main
# window's, and the share of one processor core each uses while idle (not connected).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" != "--windows" ]; then
  scripts/deps.sh
  export CCACHE_BASEDIR="$PWD"
  cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKYR_BUILD_BENCH=ON -DKYR_BUILD_TESTS=OFF >/dev/null
  cmake --build build/bench -j"${JOBS:-$(nproc)}"
  for b in build/bench/bench_*; do if [ -f "$b" ] && [ -x "$b" ]; then "$b"; fi; done
  # The windows on an X server of their own when there is none (else offscreen).
  if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" --windows
  fi
  [ -z "${DISPLAY:-}" ] && export QT_QPA_PLATFORM=offscreen
fi

# The windows run in a home and folders of their own, so that the user's settings stay
# untouched.
IDLE_SECONDS="${IDLE_SECONDS:-30}"
STARTS="${STARTS:-5}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/run"
chmod 700 "$work/run"
cp -r build/bench/data "$work/" 2>/dev/null || true
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/run"

measure() {   # program label: start-up (median of $STARTS) and idle CPU share
  local program="$1" label="$2" times=() t0 line
  for _ in $(seq "$STARTS"); do
    t0=$(date +%s%3N)
    line=$(cd "$work" && "$program" --startup-probe 2>/dev/null | grep '^idle-at-ms ' || true)
    [ -n "$line" ] && times+=($(( ${line#idle-at-ms } - t0 )))
  done
  local median="?"
  if [ ${#times[@]} -gt 0 ]; then
    median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (${#times[@]} + 1) / 2 ))p")
  fi

  (cd "$work" && exec "$program" >/dev/null 2>&1) &
  local pid=$!
  sleep 8   # past the splash screen and the first detection ticks
  local hz before after
  hz=$(getconf CLK_TCK)
  before=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  sleep "$IDLE_SECONDS"
  after=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  local share
  share=$(awk -v a="$after" -v b="$before" -v hz="$hz" -v s="$IDLE_SECONDS" 'BEGIN { printf "%.2f", 100 * (a - b) / hz / s }')
  printf '  %-26s start-up to idle window %6s ms (median of %d)   idle CPU %5s %% of a core over %d s\n' \
    "$label" "$median" "${#times[@]}" "$share" "$IDLE_SECONDS"
}

# The program reads config.ini beside itself: one copy with the settings as shipped (the
# LAN discovery probes the local networks while nothing is connected), one without it.
for variant in shipped nodiscovery; do
  mkdir -p "$work/$variant"
  cp build/bench/kyrmanager "$work/$variant/"
  cp -r build/bench/data "$work/$variant/" 2>/dev/null || true
done
printf '[NETWORK]\nDISCOVERY=0\n' > "$work/nodiscovery/config.ini"

echo "Start-up and idle (not connected), platform ${QT_QPA_PLATFORM:-xcb}:"
measure "$PWD/build/bench/kyrbarewindow" "bare Qt main window"
measure "$work/shipped/kyrmanager" "KyrGSMIP64 Manager"
measure "$work/nodiscovery/kyrmanager" "  the same, DISCOVERY=0"
