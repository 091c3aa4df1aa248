#!/usr/bin/env bash
# Whole-process measurement of vesk-saver full screen under Xvfb, or with --wayland on a
# compositor of its own (weston, or mutter or sway with --compositor; headless, one output of the
# screen's size), in a display
# mode of choice (a cached temperature, so nothing waits for the network). Over SECONDS, after
# 10 s for the start and its fades: the CPU of vesk-saver (all its threads, user and system) and
# of the display server (the X server or the compositor), each as a share of one core; the context switches a second of all the saver's threads
# (voluntary and involuntary), which stand for its wake-ups; and its resident memory at the end
# (RSS), with the part of it that is the frame in memory shared with the display server, and the
# part that is the process's own (anonymous).
# --floor measures build/bench/ink_floor in its place (on X11): the saver's picture of the static
# temperature (a snapshot), whose ink pixels it writes into shared memory and puts at 30 Hz,
# which is what a breathing picture costs when every ink pixel goes through the client.
# --all measures, one after the other in this one run, the static temperature, the clock,
# alternating and the ambient breathing of the temperature at 1920x1080 and 3840x2160, each on
# X11 and on Wayland, and the floor on X11, and prints one markdown table of them with
# Wayland's cost over X11's, the ambient rows' share of the floor's CPU on X11, and the memcpy
# speed of this machine.
usage="usage: bench/host-process.sh [--mode temperature|clock|alternating] [--ambient | --floor]
                             [--wayland [--compositor weston|mutter|sway]] [--seconds SECONDS] [WIDTHxHEIGHT] [SECONDS]
       bench/host-process.sh --all [--compositor weston|mutter|sway] [--seconds SECONDS]
  defaults: 3840x2160, temperature, ambient off, 60 s (144 s, one whole cycle, for alternating);
  with --all, --seconds is the window of every row but alternating's, which is always one cycle"
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."

# One cycle of alternating: two 60 s holds and two 12 s cross-fades.
alternating_cycle=144
settle=10
modes=(temperature clock alternating)
compositors=(weston mutter sway)

fail() { printf '%s\n%s\n' "host-process.sh: $1" "$usage" >&2; exit 2; }
is_screen() { [[ $1 =~ ^[1-9][0-9]*x[1-9][0-9]*$ ]]; }
is_seconds() { [[ $1 =~ ^[1-9][0-9]*$ ]]; }
is_mode() { [[ " ${modes[*]} " == *" $1 "* ]]; }
is_compositor() { [[ " ${compositors[*]} " == *" $1 "* ]]; }
default_seconds() { if [ "$1" = alternating ]; then echo "$alternating_cycle"; else echo 60; fi; }

# Every thread of a process: its id, its context switches (voluntary and involuntary) and name.
thread_switches() {
  { cat "/proc/$1"/task/*/status 2>/dev/null || true; } | awk -F '\t' '
    $1 == "Name:" { name = $2 }
    $1 == "Pid:" { tid = $2 }
    $1 ~ /ctxt_switches:$/ { switches[tid] += $2; names[tid] = name }
    END { for (tid in switches) printf "%s\t%d\t%s\n", tid, switches[tid], names[tid] }'
}
# The switches of each thread name from the first list of thread_switches to the second: a thread
# that started in between counts whole, one that ended in between counts nothing.
switches_between() {
  awk -F '\t' 'FNR == NR { before[$1] = $2; next }
    !($3 in by_name) { order[++names] = $3 }
    { by_name[$3] += $2 - before[$1] }
    END { for (i = 1; i <= names; i++) printf "thread\t%s\t%d\n", order[i], by_name[order[i]] }' "$1" "$2"
}
# User and system time in clock ticks, of every thread the process has had.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
still_running() { kill -0 "$1" 2>/dev/null || { echo "host-process.sh: $2 ended early" >&2; exit 1; }; }

# A compositor of the screen's size for the saver of a Wayland row, on a socket named vesk-bench;
# sets server_pid. weston: headless backend, pixman renderer. mutter: headless, one virtual
# monitor, on a session bus of its own (its renderer is GL, in software where there is no GPU).
# sway: headless wlroots backend, pixman renderer; it refuses root, so a root run starts it as
# nobody.
start_compositor() {
  export XDG_RUNTIME_DIR="$session/runtime"
  [ -d "$XDG_RUNTIME_DIR" ] || mkdir -m 0700 "$XDG_RUNTIME_DIR"
  local width=${screen%x*} height=${screen#*x}
  case $compositor in
    weston)
      weston --backend=headless-backend.so --use-pixman --no-config --idle-time=0 --socket=vesk-bench \
        --width="$width" --height="$height" 2>"$session/compositor.log" &
      server_pid=$! ;;
    mutter)
      dbus-daemon --session --nofork --print-address=3 3>"$session/bus" 2>/dev/null &
      bus_pid=$!
      for _ in $(seq 100); do [ -s "$session/bus" ] && break; sleep 0.1; done
      DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$session/bus") mutter --headless --wayland --no-x11 \
        --virtual-monitor "$screen" --wayland-display=vesk-bench >"$session/compositor.log" 2>&1 &
      server_pid=$! ;;
    sway)
      printf 'output HEADLESS-1 resolution %s\n' "$screen" >"$session/sway.conf"
      local as_user=()
      if [ "$(id -u)" = 0 ]; then
        chmod o+x "$session" && chmod o+r "$session/sway.conf" && chown nobody: "$XDG_RUNTIME_DIR"
        as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
      fi
      "${as_user[@]}" env WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 HOME="$session" \
        WAYLAND_DISPLAY= sway -c "$session/sway.conf" >"$session/compositor.log" 2>&1 &
      server_pid=$! ;;
  esac
  # sway names its socket itself: the first free wayland-N.
  local socket=vesk-bench candidate
  for _ in $(seq 100); do
    if [ "$compositor" = sway ]; then
      for candidate in "$XDG_RUNTIME_DIR"/wayland-[0-9]; do socket=${candidate##*/}; done
    fi
    [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
    sleep 0.1
  done
  [ -S "$XDG_RUNTIME_DIR/$socket" ] || { echo "host-process.sh: $compositor did not start:" >&2; cat "$session/compositor.log" >&2; exit 1; }
  wayland_socket=$socket
}
stop_compositor() {
  kill "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
  if [ -n "${bus_pid:-}" ]; then kill "$bus_pid" 2>/dev/null || true; wait "$bus_pid" 2>/dev/null || true; fi
}

# Measures one row in the session of a subshell that has sourced bench/saver-session.sh (its
# Xvfb and settings), on X11 or on Wayland; prints its figures for report_row and table_row: a
# line of key=value words, then a line for each thread name with its context switches.
# The ambient mode FLOOR stands for the floor program.
measure_row() {
  local mode=$1 ambient=$2 seconds=$3 server=$4 server_pid=$xvfb_pid program=vesk-saver
  write displayMode -string "$mode"
  write ambientMode -bool "$([ "$ambient" = YES ] && echo YES || echo NO)"

  if [ "$ambient" = FLOOR ]; then
    program=ink_floor
    "$build/bin/vesk-saver" --snapshot "$session/picture.png" --size "$screen" --at "$settle"
    "$build/bench/ink_floor" "$session/picture.png" >"$session/saver.log" 2>&1 &
  elif [ "$server" = wayland ]; then
    start_compositor
    sleep 1
    WAYLAND_DISPLAY=$wayland_socket QT_QPA_PLATFORM=wayland "$build/bin/vesk-saver" >"$session/saver.log" 2>&1 &
  else
    "$build/bin/vesk-saver" >"$session/saver.log" 2>&1 &
  fi
  local saver=$!
  sleep "$settle"
  still_running "$saver" "$program"
  local saver_before server_before
  saver_before=$(cpu_ticks "$saver")
  server_before=$(cpu_ticks "$server_pid")
  thread_switches "$saver" >"$session/threads-before"
  sleep "$seconds"
  thread_switches "$saver" >"$session/threads-after"
  still_running "$saver" "$program"
  still_running "$server_pid" "the display server"
  # The frame shared with the server: System V segments on X11, memfd buffers on Wayland.
  echo "mode=$mode ambient=$ambient seconds=$seconds screen=$screen server=$server compositor=$compositor" \
    "saver_ticks=$(($(cpu_ticks "$saver") - saver_before))" \
    "server_ticks=$(($(cpu_ticks "$server_pid") - server_before))" \
    "rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$saver/status")" \
    "peak=$(awk '/^VmHWM/ { print $2 }' "/proc/$saver/status")" \
    "frame=$(awk '/^[0-9a-f]+-/ { shm = ($6 ~ /^\/SYSV|^\/memfd:/) } shm && /^Rss:/ { sum += $2 } END { print sum + 0 }' "/proc/$saver/smaps")" \
    "anonymous=$(awk '/^Anonymous:/ { print $2 }' "/proc/$saver/smaps_rollup")" \
    "ink=$(awk '/^ink pixels:/ { print $3 }' "$session/saver.log")"
  switches_between "$session/threads-before" "$session/threads-after"
  kill "$saver"
  wait "$saver" 2>/dev/null || true
  if [ "$server" = wayland ]; then stop_compositor; fi
}

# The awk program that reads one row's record; at its end, figure_row turns it into figures:
# the shares in % of one core, the context switches a second and the memory in MB.
# shellcheck disable=SC2016 # awk's own fields
figures='
  BEGIN { FS = "\t" }
  $1 == "thread" { thread[++threads] = $2; thread_switches[threads] = $3; total_switches += $3; next }
  { for (i = 1; i <= split($0, words, " "); i++) { split(words[i], pair, "="); row[pair[1]] = pair[2] } }
  function share(ticks) { return 100 * ticks / hz / row["seconds"] }
  function mb(kb) { return kb / 1024 }
  function figure_row() {
    saver = share(row["saver_ticks"]); server = share(row["server_ticks"])
    server_name = row["server"] == "wayland" ? row["compositor"] : "the X server"
    switches = total_switches / row["seconds"]
    split(row["screen"], size, "x")
    label = row["ambient"] == "YES" ? "ambient (" row["mode"] ")" : row["mode"]
    if (label == "temperature") label = "static temperature"
    if (row["ambient"] == "FLOOR") label = "floor: " row["ink"] " ink pixels put at 30 Hz"
    program = row["ambient"] == "FLOOR" ? "ink_floor" : "vesk-saver"
  }'

report_row() {
  awk -v hz="$(getconf CLK_TCK)" "$figures"'
  END {
    figure_row()
    printf "%s full screen on %s at %s, %s, over %d s:\n", program, row["server"], row["screen"], label, row["seconds"]
    printf "CPU: %s %.2f %% of one core, %s %.2f %%, together %.2f %%\n", program, saver, row["server"] == "wayland" ? server_name : "X server", server, saver + server
    by_thread = ""
    for (i = 1; i <= threads; i++) {
      if (thread_switches[i] > 0)
        by_thread = by_thread sprintf("%s%s %.1f", by_thread == "" ? "" : ", ", thread[i], thread_switches[i] / row["seconds"])
    }
    printf "context switches of %s: %.1f a second (by thread: %s)\n", program, switches, by_thread
    printf "memory: resident %.1f MB (peak %.1f MB), of which the frame shared with %s %.1f MB, anonymous %.1f MB\n",
      mb(row["rss"]), mb(row["peak"]), server_name, mb(row["frame"]), mb(row["anonymous"])
  }'
}

# One record's figures on a line: the saver's, the server's and their CPU together, the
# context switches a second and the resident memory.
row_figures() {
  awk -v hz="$(getconf CLK_TCK)" "$figures"'
  END { figure_row(); printf "%.2f %.2f %.2f %.1f %.1f\n", saver, server, saver + server, switches, mb(row["rss"]) }'
}

# A line of the table from one row's X11 and Wayland records.
table_row() {
  local mode=$1 ambient=$2 seconds=$3 x11 wayland
  x11=$(row_figures <<<"$4")
  wayland=$(row_figures <<<"$5")
  awk -v mode="$mode" -v ambient="$ambient" -v seconds="$seconds" -v screen="$screen" -v x11="$x11" -v wayland="$wayland" 'BEGIN {
    split(x11, x, " "); split(wayland, w, " "); split(screen, size, "x")
    label = ambient == "YES" ? "ambient (" mode ")" : mode
    if (label == "temperature") label = "static temperature"
    options = mode == "temperature" ? "" : "--mode " mode " "
    if (ambient == "YES") options = options "--ambient "
    ratio = x[3] > 0 ? sprintf("%.2f", w[3] / x[3]) : "—"
    printf "| %s | %d × %d | %.2f %% + %.2f %% = %.2f %% | %.2f %% + %.2f %% = %.2f %% | %s | %.1f / %.1f | %.1f MB / %.1f MB | %d s | `bench/host-process.sh [--wayland] %s--seconds %d %s` |\n",
      label, size[1], size[2], x[1], x[2], x[3], w[1], w[2], w[3], ratio, x[4], w[4], x[5], w[5], seconds, options, seconds, screen
  }'
}

measure_all() {
  local seconds=${1:-60} rows=() size row
  for size in 1920x1080 3840x2160; do
    rows+=("$size temperature NO $seconds" "$size clock NO $seconds"
      "$size alternating NO $alternating_cycle" "$size temperature YES $seconds" "$size temperature FLOOR $seconds")
  done
  local lines=() floor_records=() row_mode row_ambient row_seconds x11 wayland
  for row in "${rows[@]}"; do
    read -r screen row_mode row_ambient row_seconds <<<"$row"
    if [ "$row_ambient" = FLOOR ]; then
      echo "measuring the floor at $screen on X11" >&2
      # shellcheck source=bench/saver-session.sh
      floor_records+=("$(source bench/saver-session.sh; measure_row "$row_mode" FLOOR "$row_seconds" x11)")
      continue
    fi
    echo "measuring $row on X11" >&2
    # shellcheck source=bench/saver-session.sh
    x11=$(source bench/saver-session.sh; measure_row "$row_mode" "$row_ambient" "$row_seconds" x11)
    echo "measuring $row on Wayland" >&2
    # shellcheck source=bench/saver-session.sh
    wayland=$(source bench/saver-session.sh; measure_row "$row_mode" "$row_ambient" "$row_seconds" wayland)
    lines+=("$(table_row "$row_mode" "$row_ambient" "$row_seconds" "$x11" "$wayland")")
    if [ "$row_ambient" = YES ]; then floor_records+=("$x11"); fi
  done
  echo "| mode | screen | X11: vesk-saver + X server CPU | Wayland: vesk-saver + $compositor CPU | Wayland ÷ X11 | context switches / s (X11 / Wayland) | resident memory (X11 / Wayland) | over | command |"
  echo "|---|---|---|---|---|---|---|---|---|"
  printf '%s\n' "${lines[@]}"
  printf '%s\n' "${floor_records[@]}" | floor_shares
  echo "memcpy: $("${VESK_BUILD_DIR:-build}/bench/memcpy_speed") GB/s"
}

# Of each screen size, the X11 ambient row's CPU (with the X server's) over the floor's.
floor_shares() {
  awk -v hz="$(getconf CLK_TCK)" '
  $1 ~ /^mode=/ {
    delete row
    for (i = 1; i <= NF; i++) { split($i, pair, "="); row[pair[1]] = pair[2] }
    cpu = 100 * (row["saver_ticks"] + row["server_ticks"]) / hz / row["seconds"]
    if (row["ambient"] == "YES") ambient[row["screen"]] = cpu
    if (row["ambient"] == "FLOOR") { floor[row["screen"]] = cpu; order[++sizes] = row["screen"] }
  }
  END {
    for (i = 1; i <= sizes; i++)
      if (order[i] in ambient && floor[order[i]] > 0)
        printf "ambient at %s on X11: %.2f %% against the floor'"'"'s %.2f %%: %.2f× the floor\n", order[i], ambient[order[i]], floor[order[i]], ambient[order[i]] / floor[order[i]]
  }'
}

mode=temperature ambient=NO seconds='' screen='' all='' server=x11 compositor=weston
positional=()
while (($#)); do
  case $1 in
    --mode) { (($# > 1)) && is_mode "$2"; } || fail "--mode takes one of: ${modes[*]}"; mode=$2; shift 2 ;;
    --ambient) [ "$ambient" = NO ] || fail "--ambient and --floor exclude each other"; ambient=YES; shift ;;
    --floor) [ "$ambient" = NO ] || fail "--ambient and --floor exclude each other"; ambient=FLOOR; shift ;;
    --wayland) server=wayland; shift ;;
    --compositor) { (($# > 1)) && is_compositor "$2"; } || fail "--compositor takes one of: ${compositors[*]}"; compositor=$2; shift 2 ;;
    --seconds) { (($# > 1)) && is_seconds "$2"; } || fail "--seconds takes a whole number of seconds"; seconds=$2; shift 2 ;;
    --all) all=1; shift ;;
    -h | --help) echo "$usage"; exit 0 ;;
    -*) fail "unknown option $1" ;;
    *) positional+=("$1"); shift ;;
  esac
done
if ((${#positional[@]} > 0)); then
  is_screen "${positional[0]}" || fail "not a screen size: ${positional[0]}"
  screen=${positional[0]}
fi
if ((${#positional[@]} > 1)); then
  is_seconds "${positional[1]}" || fail "not a whole number of seconds: ${positional[1]}"
  [ -z "$seconds" ] || fail "the seconds are given twice"
  seconds=${positional[1]}
fi
((${#positional[@]} <= 2)) || fail "too many arguments"
[ "$ambient" != FLOOR ] || [ "$mode" = temperature ] || fail "--floor shows the temperature's picture"
[ "$ambient" != FLOOR ] || [ "$server" = x11 ] || fail "--floor measures on X11"

if [ -n "$all" ]; then
  if [ "$mode$ambient$server" != temperatureNOx11 ] || [ -n "$screen" ]; then
    fail "--all measures every mode, screen size and display server itself"
  fi
  measure_all "$seconds"
else
  screen=${screen:-3840x2160}
  # shellcheck source=bench/saver-session.sh
  (source bench/saver-session.sh; measure_row "$mode" "$ambient" "${seconds:-$(default_seconds "$mode")}" "$server") | report_row
fi
