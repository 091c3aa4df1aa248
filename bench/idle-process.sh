#!/usr/bin/env bash
# What vesk-idle costs while it waits: its CPU time (user and system, as a share of one core)
# and the context switches of all its threads, over SECONDS (60 by default), with idleMinutes
# far away (60), on two desktops of its own, each with a session bus of its own: a headless
# mutter (GNOME's idle monitor) and an Xvfb (the X server's XSync IDLETIME counter).
# Usage: bench/idle-process.sh [SECONDS]   (VESK_BUILD_DIR names the build; build/ by default)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=$(realpath "${VESK_BUILD_DIR:-build}")
run=$(mktemp -d)
export XDG_RUNTIME_DIR=$run/runtime XDG_CONFIG_HOME=$run/config
mkdir -m 700 "$XDG_RUNTIME_DIR"
"$build/bin/vesk" defaults write idleMinutes -int 60 >/dev/null

cat >"$run/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -euo pipefail
build=$1 seconds=$2 desktop=$3 run=$4
unset DISPLAY WAYLAND_DISPLAY
if [ "$desktop" = mutter ]; then
  mutter --headless --wayland --no-x11 --virtual-monitor 1280x720 >/dev/null 2>&1 &
  server_pid=$!
  for _ in $(seq 100); do
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
      --method org.freedesktop.DBus.NameHasOwner org.gnome.Mutter.IdleMonitor 2>/dev/null | grep -q true && break
    sleep 0.1
  done
  export WAYLAND_DISPLAY=wayland-0
else
  # Xvfb picks a free display itself and writes its number to file descriptor 3.
  Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$run/display" 2>/dev/null &
  server_pid=$!
  for _ in $(seq 100); do
    [ -s "$run/display" ] && break
    sleep 0.1
  done
  export DISPLAY=":$(tr -d '[:space:]' <"$run/display")"
fi
"$build/bin/vesk-idle" &
idle_pid=$!
sleep 2
ticks() { awk '{ print $14 + $15 }' "/proc/$idle_pid/stat"; }
switches() { cat /proc/"$idle_pid"/task/*/status | awk '/ctxt_switches/ { n += $2 } END { print n }'; }
ticks_before=$(ticks) switches_before=$(switches)
sleep "$seconds"
ticks_after=$(ticks) switches_after=$(switches)
kill "$idle_pid" "$server_pid"
wait "$idle_pid" "$server_pid" 2>/dev/null || true
hz=$(getconf CLK_TCK)
awk -v t=$((ticks_after - ticks_before)) -v s=$((switches_after - switches_before)) -v sec="$seconds" -v hz="$hz" \
  -v desktop="$desktop" 'BEGIN {
  printf "vesk-idle waiting on %s over %d s: CPU %.4f %% of one core, %.2f context switches a second\n",
    desktop, sec, 100 * t / hz / sec, s / sec }'
SESSION
chmod +x "$run/session.sh"
for desktop in mutter Xvfb; do
  dbus-run-session -- "$run/session.sh" "$build" "$seconds" "$desktop" "$run" 2>/dev/null
done
rm -rf "$run"
