#!/usr/bin/env bash
# Whole-process measurement of vesk-saver under Xvfb: the CPU it takes while a static (cached)
# temperature shows full screen, as a share of one core over SECONDS (after 10 s for the start
# and its fades), and its resident memory then.
# usage: bench/host-process.sh [WIDTHxHEIGHT] [SECONDS]      (default 3840x2160 60)
set -euo pipefail
cd "$(dirname "$0")/.."
screen=${1:-3840x2160}
seconds=${2:-60}
source bench/saver-session.sh

"$build/bin/vesk-saver" 2>"$session/saver.log" &
saver=$!
sleep 10
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$saver/stat"; }
before=$(cpu_ticks)
sleep "$seconds"
after=$(cpu_ticks)
rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$saver/status")
peak=$(awk '/^VmHWM/ { print $2 }' "/proc/$saver/status")
kill "$saver"
wait "$saver" 2>/dev/null || true

awk -v ticks=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$seconds" -v rss="$rss" -v peak="$peak" -v screen="$screen" 'BEGIN {
  printf "vesk-saver full screen at %s: CPU %.2f %% of one core over %d s; resident memory %.1f MB (peak %.1f MB)\n",
    screen, 100 * ticks / hz / s, s, rss / 1024, peak / 1024
}'
