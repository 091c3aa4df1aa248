#!/usr/bin/env bash
# Whole-process measurement of vesk-saver on Wayland: a weston of its own (headless backend,
# pixman renderer, one output of the given size) shows a static (cached) temperature full
# screen through Qt's wayland platform. Prints the CPU that vesk-saver and weston take as a
# share of one core over SECONDS (after 10 s for the start and its fades; weston stands where
# the X server stands in bench/host-process.sh), and the saver's resident memory then.
# usage: bench/wayland-process.sh [WIDTHxHEIGHT] [SECONDS]      (default 1920x1080 20)
set -euo pipefail
cd "$(dirname "$0")/.."
screen=${1:-1920x1080}
seconds=${2:-20}
# The settings, the refused web services and a session folder (its Xvfb goes unused).
source bench/saver-session.sh

weston_pid=
end_wayland_session() {
  if [ -n "$weston_pid" ]; then kill "$weston_pid" 2>/dev/null || true; wait "$weston_pid" 2>/dev/null || true; fi
  end_session
}
trap end_wayland_session EXIT

export XDG_RUNTIME_DIR="$session/runtime"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
weston --backend=headless-backend.so --use-pixman --no-config --idle-time=0 --socket=vesk-bench \
  --width="${screen%x*}" --height="${screen#*x}" 2>"$session/weston.log" &
weston_pid=$!
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/vesk-bench" ] && break; sleep 0.1; done
if [ ! -S "$XDG_RUNTIME_DIR/vesk-bench" ]; then
  echo "bench/wayland-process.sh: weston did not start:" >&2
  cat "$session/weston.log" >&2
  exit 1
fi

WAYLAND_DISPLAY=vesk-bench QT_QPA_PLATFORM=wayland "$build/bin/vesk-saver" 2>"$session/saver.log" &
saver=$!
sleep 10
# User and system time in clock ticks, of every thread the process has had.
cpu_time() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
saver_before=$(cpu_time "$saver")
weston_before=$(cpu_time "$weston_pid")
sleep "$seconds"
saver_after=$(cpu_time "$saver")
weston_after=$(cpu_time "$weston_pid")
rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$saver/status")
peak=$(awk '/^VmHWM/ { print $2 }' "/proc/$saver/status")
anonymous=$(awk '/^Anonymous:/ { print $2 }' "/proc/$saver/smaps_rollup")
# The backing store's buffers, memory shared with weston.
buffers=$(awk '/^[0-9a-f]+-/ { shm = ($6 ~ /wayland-shm|^\/memfd:/) } shm && /^Rss:/ { sum += $2 } END { print sum + 0 }' "/proc/$saver/smaps")
kill "$saver"
wait "$saver" 2>/dev/null || true

awk -v saver=$((saver_after - saver_before)) -v weston=$((weston_after - weston_before)) -v hz="$(getconf CLK_TCK)" \
    -v s="$seconds" -v rss="$rss" -v peak="$peak" -v buffers="$buffers" -v anonymous="$anonymous" -v screen="$screen" 'BEGIN {
  printf "vesk-saver full screen on weston at %s: CPU %.2f %% of one core, weston %.2f %%, over %d s\n",
    screen, 100 * saver / hz / s, 100 * weston / hz / s, s
  printf "memory: resident %.1f MB (peak %.1f MB), of which buffers shared with weston %.1f MB, anonymous %.1f MB\n",
    rss / 1024, peak / 1024, buffers / 1024, anonymous / 1024
}'
