#!/usr/bin/env bash
# Builds the benchmarks in Release and runs each; they print figures and assert nothing.
# Then sets the program beside a bare Qt main window (menu, tool bar, status bar, a label)
# built the same way: start-up time to the idle painted main window (median of several
# starts), resident memory at idle, the share of one processor core used while idle (LAN
# discovery on as shipped, and off), and the share while connected to the panel simulator
# with the online page shown and with a settings page shown. Each figure is printed with
# its goal.
#
# Shorter runs for a quick try: STARTS (starts per median, default 5), IDLE_SECONDS
# (default 30), CONNECTED_SECONDS (default 30), SETTLE_SECONDS (before each CPU window,
# default 8), SKIP_BENCHES=1 (only the windows), JOBS (build jobs).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" != "--windows" ]; then
  scripts/deps.sh
  export CCACHE_BASEDIR="$PWD"
  cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKYR_BUILD_BENCH=ON -DKYR_BUILD_TESTS=OFF >/dev/null
  cmake --build build/bench -j"${JOBS:-$(nproc)}"
  if [ "${SKIP_BENCHES:-0}" != 1 ]; then
    for b in build/bench/bench_*; do if [ -f "$b" ] && [ -x "$b" ]; then "$b"; fi; done
  fi
  # The windows on an X server of their own when there is none (else offscreen).
  if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" --windows
  fi
  [ -z "${DISPLAY:-}" ] && export QT_QPA_PLATFORM=offscreen
fi

# The windows run in a home and folders of their own, so that the user's settings stay
# untouched.
IDLE_SECONDS="${IDLE_SECONDS:-30}"
CONNECTED_SECONDS="${CONNECTED_SECONDS:-30}"
SETTLE_SECONDS="${SETTLE_SECONDS:-8}"
STARTS="${STARTS:-5}"
bin="$PWD/build/bench"
work="$(mktemp -d)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/home" "$work/run"
chmod 700 "$work/run"
cp -r "$bin/data" "$work/" 2>/dev/null || true
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/run"
hz=$(getconf CLK_TCK)

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "?"; else print v[int((NR + 1) / 2)] }'; }
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
rss_mb() { awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }
share() { awk -v a="$2" -v b="$1" -v hz="$hz" -v s="$3" 'BEGIN { printf "%.2f", 100 * (a - b) / hz / s }'; }
# verdict figure goal: "within" when figure <= goal
verdict() { awk -v f="$1" -v g="$2" 'BEGIN { if (f == "?" || g == "?") print "?"; else if (f + 0 <= g + 0) print "within goal"; else print "OVER GOAL" }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "?" || b == "?" || b + 0 == 0) print "?"; else printf "%.2f", a / b }'; }

# Start-up to the idle painted main window, median of $STARTS starts (milliseconds).
startup_ms() {
  local program="$1" dir="$2" times=() t0 line
  for _ in $(seq "$STARTS"); do
    t0=$(date +%s%3N)
    line=$(cd "$dir" && "$program" --startup-probe 2>/dev/null | grep '^idle-at-ms ' || true)
    [ -n "$line" ] && times+=($(( ${line#idle-at-ms } - t0 )))
  done
  printf '%s\n' "${times[@]}" | median
}

# Idle: resident memory (MB) after the settle pause and the CPU share over $IDLE_SECONDS.
idle_figures() {   # program dir -> "rss share"
  local program="$1" dir="$2" pid before after rss
  (cd "$dir" && exec "$program" >/dev/null 2>&1) &
  pid=$!
  pids+=("$pid")
  sleep "$SETTLE_SECONDS"   # past the splash screen and the first detection ticks
  rss=$(rss_mb "$pid")
  before=$(ticks "$pid")
  sleep "$IDLE_SECONDS"
  after=$(ticks "$pid")
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "$rss $(share "$before" "$after" "$IDLE_SECONDS")"
}

# Connected to a simulator of its own: the CPU share over $CONNECTED_SECONDS with a page shown.
connected_share() {   # page simulator-args...
  local page="$1" out pid sim port="" before after
  shift
  out="$work/sim.$RANDOM"
  "$bin/kyrsimulator" "$@" >"$out" 2>&1 &
  sim=$!
  pids+=("$sim")
  for _ in $(seq 100); do
    port=$(sed -n 's/^Serving a simulated panel on \(\/dev\/[^ ]*\).*/\1/p' "$out" | head -1)
    [ -n "$port" ] && break
    sleep 0.1
  done
  if [ -z "$port" ]; then kill "$sim" 2>/dev/null || true; echo "?"; return; fi
  (cd "$work/nodiscovery" && exec ./kyrmanager --probe-port "$port" --probe-page "$page" >"$out.program" 2>&1) &
  pid=$!
  pids+=("$pid")
  # The settling starts once the program is connected: on a busy machine finding the port
  # and the handshake can take longer than the settling itself (at most a minute).
  for _ in $(seq 600); do
    grep -q '^probe-connected ' "$out.program" 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  sleep "$SETTLE_SECONDS"
  before=$(ticks "$pid")
  sleep "$CONNECTED_SECONDS"
  after=$(ticks "$pid")
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  kill "$sim" 2>/dev/null || true
  wait "$sim" 2>/dev/null || true
  # A run that never connected measures nothing.
  if grep -q '^probe-connected ' "$out.program"; then share "$before" "$after" "$CONNECTED_SECONDS"; else echo "?"; fi
}

# The program reads config.ini beside itself: one copy with the settings as shipped (the
# LAN discovery probes the local networks while nothing is connected), one without it.
for variant in shipped nodiscovery; do
  mkdir -p "$work/$variant"
  cp "$bin/kyrmanager" "$work/$variant/"
  cp -r "$bin/data" "$work/$variant/" 2>/dev/null || true
done
printf '[NETWORK]\nDISCOVERY=0\n' > "$work/nodiscovery/config.ini"

echo "The program beside a bare Qt main window, platform ${QT_QPA_PLATFORM:-xcb}, load $(cut -d' ' -f1-3 /proc/loadavg):"
bare_start=$(startup_ms "$bin/kyrbarewindow" "$work")
prog_start=$(startup_ms "$work/shipped/kyrmanager" "$work/shipped")
read -r bare_rss bare_idle < <(idle_figures "$bin/kyrbarewindow" "$work")
read -r prog_rss prog_idle < <(idle_figures "$work/shipped/kyrmanager" "$work/shipped")
read -r _ nodisc_idle < <(idle_figures "$work/nodiscovery/kyrmanager" "$work/nodiscovery")

sim_busy=(--pty --wire-speed --busy-panel --env-sensors --hub-devices sample)
busy_online=$(connected_share online "${sim_busy[@]}")
busy_settings=$(connected_share settings "${sim_busy[@]}")
plain_online=$(connected_share online --pty --wire-speed)

start_ratio=$(ratio "$prog_start" "$bare_start")
rss_ratio=$(ratio "$prog_rss" "$bare_rss")
row() { printf '  %-46s %10s   bare window %8s   %-22s %s\n' "$1" "$2" "$3" "$4" "$5"; }
row "start-up to idle window (median of $STARTS), ms" "$prog_start" "$bare_start" "ratio $start_ratio, goal <= 2" "$(verdict "$start_ratio" 2)"
row "resident memory at idle, MB" "$prog_rss" "$bare_rss" "ratio $rss_ratio, goal <= 2" "$(verdict "$rss_ratio" 2)"
row "idle CPU, discovery on, % of a core" "$prog_idle" "$bare_idle" "goal <= 0.3" "$(verdict "$prog_idle" 0.3)"
row "idle CPU, DISCOVERY=0, % of a core" "$nodisc_idle" "$bare_idle" "goal <= 0.13" "$(verdict "$nodisc_idle" 0.13)"
row "connected busy panel, online page, %" "$busy_online" "$bare_idle" "goal <= 1" "$(verdict "$busy_online" 1)"
row "connected busy panel, settings page, %" "$busy_settings" "$bare_idle" "goal <= 1" "$(verdict "$busy_settings" 1)"
row "connected plain panel, online page, %" "$plain_online" "$bare_idle" "goal <= 0.4" "$(verdict "$plain_online" 0.4)"
echo "  (CPU over ${IDLE_SECONDS} s idle and ${CONNECTED_SECONDS} s connected after ${SETTLE_SECONDS} s settling; the" \
     "connected runs with DISCOVERY=0 and kyrsimulator ${sim_busy[*]} or --pty --wire-speed)"
