#!/usr/bin/env bash
# Whole-process measurement of vesk-saver under Xvfb: the CPU it takes while a static (cached)
# temperature shows full screen, as a share of one core over SECONDS (after 10 s for the start
# and its fades), and its resident memory then (RSS), with the part of it that is the frame in
# memory shared with the X server, and the part that is the process's own (anonymous).
# usage: bench/host-process.sh [WIDTHxHEIGHT] [SECONDS]      (default 3840x2160 60)
set -euo pipefail
cd "$(dirname "$0")/.."
screen=${1:-3840x2160}
seconds=${2:-60}
source bench/saver-session.sh

"$build/bin/vesk-saver" 2>"$session/saver.log" &
saver=$!
sleep 10
# User and system time in clock ticks, of every thread the process has had.
cpu_time() { awk '{ print $14 + $15 }' "/proc/$saver/stat"; }
before=$(cpu_time)
sleep "$seconds"
after=$(cpu_time)
rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$saver/status")
peak=$(awk '/^VmHWM/ { print $2 }' "/proc/$saver/status")
frame=$(awk '/^[0-9a-f]+-/ { shm = ($6 ~ /^\/SYSV/) } shm && /^Rss:/ { sum += $2 } END { print sum + 0 }' "/proc/$saver/smaps")
anonymous=$(awk '/^Anonymous:/ { print $2 }' "/proc/$saver/smaps_rollup")
kill "$saver"
wait "$saver" 2>/dev/null || true

awk -v ticks=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$seconds" -v rss="$rss" -v peak="$peak" \
    -v frame="$frame" -v anonymous="$anonymous" -v screen="$screen" 'BEGIN {
  printf "vesk-saver full screen at %s: CPU %.2f %% of one core over %d s\n", screen, 100 * ticks / hz / s, s
  printf "memory: resident %.1f MB (peak %.1f MB), of which the frame shared with the X server %.1f MB, anonymous %.1f MB\n",
    rss / 1024, peak / 1024, frame / 1024, anonymous / 1024
}'
