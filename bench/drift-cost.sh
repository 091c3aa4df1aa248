#!/usr/bin/env bash
# What the burn-in drift costs the static temperature under Xvfb: the CPU of vesk-saver (all its
# threads) and of the X server as a share of one core, from the threads' scheduler times
# (/proc/PID/task/*/schedstat, in nanoseconds: the clock ticks of host-process.sh are 10 ms,
# too coarse for a drift step every 5 s), and the saver's context switches a second, over
# SECONDS with drift on and then with drift off, each after 10 s for the start and its fades.
usage="usage: bench/drift-cost.sh [WIDTHxHEIGHT] [SECONDS]   (defaults: 3840x2160, 60)"
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."

screen=${1:-3840x2160}
seconds=${2:-60}
[[ $screen =~ ^[1-9][0-9]*x[1-9][0-9]*$ ]] || { printf '%s\n' "drift-cost.sh: not a screen size: $screen" "$usage" >&2; exit 2; }
[[ $seconds =~ ^[1-9][0-9]*$ ]] || { printf '%s\n' "drift-cost.sh: not a whole number of seconds: $seconds" "$usage" >&2; exit 2; }
settle=10

# Each thread of a process: its id, its time on a CPU in ns and its context switches.
thread_times() {
  local task time _
  for task in "/proc/$1"/task/*; do
    read -r time _ <"$task/schedstat" 2>/dev/null || continue
    echo "${task##*/} $time $(awk '/ctxt_switches:/ { sum += $2 } END { print sum + 0 }' "$task/status" 2>/dev/null || echo 0)"
  done
}
# The time and the switches from the first list to the second: a thread that started in between
# counts whole, one that ended counts nothing.
between() {
  awk 'FNR == NR { time[$1] = $2; switches[$1] = $3; next }
    { spent += $2 - time[$1]; switched += $3 - switches[$1] } END { print spent, switched }' "$1" "$2"
}

measure() {
  local drift=$1
  # shellcheck source=bench/saver-session.sh
  (
    source bench/saver-session.sh
    write displayMode -string temperature
    write ambientMode -bool NO
    write burnInDrift -bool "$drift"
    "$build/bin/vesk-saver" >"$session/saver.log" 2>&1 &
    saver=$!
    sleep "$settle"
    thread_times "$saver" >"$session/saver-before"
    thread_times "$xvfb_pid" >"$session/server-before"
    sleep "$seconds"
    thread_times "$saver" >"$session/saver-after"
    thread_times "$xvfb_pid" >"$session/server-after"
    kill -0 "$saver" 2>/dev/null || { echo "drift-cost.sh: vesk-saver ended early" >&2; exit 1; }
    read -r saver_ns switches < <(between "$session/saver-before" "$session/saver-after")
    read -r server_ns _ < <(between "$session/server-before" "$session/server-after")
    kill "$saver"
    wait "$saver" 2>/dev/null || true
    awk -v drift="$drift" -v saver="$saver_ns" -v server="$server_ns" -v switches="$switches" -v seconds="$seconds" 'BEGIN {
      share = 1e9 * seconds / 100
      printf "%s: vesk-saver %.4f %%, X server %.4f %%, together %.4f %% of one core, %.2f context switches a second\n",
        drift == "YES" ? "drift on" : "drift off", saver / share, server / share, (saver + server) / share, switches / seconds }'
  )
}

echo "static temperature at $screen under Xvfb, over $seconds s:"
measure YES
measure NO
