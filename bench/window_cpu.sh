#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: The zep developers

# What the window costs while it shows the demo, beside the plainest SDL2
# program that shows a 320x200 picture in a window of the same size
# (bench/minimal_window, built next to zep): each runs alone under a virtual
# X server of its own (no graphics card, so every pixel is the CPU's), zep
# with the default data set, at 640x480 and at 960x720. For each: the share
# of one core the program used over a stretch of its run, the share the X
# server used to show it, and the program's largest resident memory; then
# zep's figures as a ratio of the minimal program's. It is a measurement,
# not a check: the figures depend on the machine and on what else runs on it.
#
# zep opens its window at the largest whole factor of the picture that
# covers at most two thirds of the screen, so each size has a screen of its
# own; the script checks that the window came out at that size.
#
# usage: window_cpu.sh ZEP ZEPTOOL [SECONDS]
# Exit status 77 when Xvfb or xdotool is not installed.
set -euo pipefail

zep=$(realpath "$1")
zeptool=$(realpath "$2")
seconds=${3:-20}
minimal=$(dirname "$zep")/minimal_window
# Start-up (loading, the first window set-up) is not what is measured.
settle_seconds=2
. "$(dirname "$(realpath "$0")")/../tests/scripts/common.sh"
require_tools Xvfb xdotool
[ -x "$minimal" ] || {
  echo "window_cpu: $minimal is not built (it needs SDL2 and ZEP_BENCHMARKS)" >&2
  exit 1
}

work=$(mktemp -d)
xvfb_pid=""
program_pid=""
stop_program_and_server() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  program_pid=""
  xvfb_pid=""
}
cleanup() {
  stop_program_and_server
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "window_cpu: $*" >&2
  exit 1
}

"$zeptool" data -o "$work/data" >/dev/null

# utime + stime of all of a process's threads, in clock ticks
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
ticks_per_second=$(getconf CLK_TCK)
percent_of_core() {
  awk -v t="$1" -v hz="$ticks_per_second" -v ns="$2" 'BEGIN { printf "%.2f", 100 * t / hz / (ns / 1e9) }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

# The program's window, by its title, once it is on the screen; sets window.
program_window_shown() {
  running "$program_pid" || fail "$1 ended before it showed a window"
  window=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)
  [ -n "$window" ]
}

# measure NAME SIZE SCREEN COMMAND...: runs COMMAND (in the data directory)
# on a screen of SCREEN, waits for its window NAME, checks that it is SIZE,
# and sets client, server and rss_mb.
measure() {
  local name=$1 size=$2
  XVFB_SCREEN="$3x24" start_xvfb
  shift 3
  (cd "$work/data" && exec "$@") >/dev/null 2>"$work/$name.err" &
  program_pid=$!
  wait_until "no $name window appeared" program_window_shown "$name"
  local geometry
  geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
  [ "$geometry" = "$size" ] || fail "the $name window is $geometry, not $size"
  sleep "$settle_seconds"
  local start_client start_server start_ns end_client end_server end_ns
  start_client=$(cpu_ticks "$program_pid")
  start_server=$(cpu_ticks "$xvfb_pid")
  start_ns=$(date +%s%N)
  sleep "$seconds"
  end_client=$(cpu_ticks "$program_pid")
  end_server=$(cpu_ticks "$xvfb_pid")
  end_ns=$(date +%s%N)
  running "$program_pid" || fail "$name ended during the measurement"
  client=$(percent_of_core $((end_client - start_client)) $((end_ns - start_ns)))
  server=$(percent_of_core $((end_server - start_server)) $((end_ns - start_ns)))
  rss_mb=$(awk '/^VmHWM:/ { printf "%.1f", $2 / 1024 }' "/proc/$program_pid/status")
  stop_program_and_server
}

echo "window_cpu: $seconds s each (load average $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores)"
printf '%-8s %-15s %9s %9s %12s\n' size program "cpu %" "X cpu %" "max RSS MB"
# size and the screen on which zep's window comes out at that size
for size_screen in 640x480:1280x1024 960x720:1600x1200; do
  size=${size_screen%%:*}
  screen=${size_screen#*:}
  measure zep "$size" "$screen" "$zep"
  zep_client=$client zep_server=$server zep_rss=$rss_mb
  printf '%-8s %-15s %9s %9s %12s\n' "$size" zep "$client" "$server" "$rss_mb"
  measure minimal_window "$size" "$screen" "$minimal" "${size%x*}" "${size#*x}"
  printf '%-8s %-15s %9s %9s %12s\n' "$size" minimal_window "$client" "$server" "$rss_mb"
  printf '%-8s %-15s %9s %9s %12s\n' "$size" "zep / minimal" "$(ratio "$zep_client" "$client")" \
    "$(ratio "$zep_server" "$server")" "$(ratio "$zep_rss" "$rss_mb")"
done
