#!/usr/bin/env bash
# How much of one core the window uses while it shows the demo: zep runs
# under a virtual X server (no graphics card, so every pixel is the CPU's)
# with the default data set, and the process's CPU time is read from /proc
# over a stretch of its run. Prints the figure; it is a measurement, not a
# check, and it depends on the machine and on what else runs on it.
#
# usage: window_cpu.sh ZEP ZEPTOOL [SECONDS]
# Exit status 77 when Xvfb or xdotool is not installed.
set -euo pipefail

zep=$(realpath "$1")
zeptool=$(realpath "$2")
seconds=${3:-20}
# Start-up (loading, the first window set-up) is not what is measured.
settle_seconds=2
. "$(dirname "$(realpath "$0")")/../tests/scripts/common.sh"
require_tools Xvfb xdotool

work=$(mktemp -d)
xvfb_pid=""
zep_pid=""
cleanup() {
  [ -n "$zep_pid" ] && kill "$zep_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "window_cpu: $*" >&2
  exit 1
}

"$zeptool" data -o "$work/data" >/dev/null
start_xvfb

(cd "$work/data" && exec "$zep") >/dev/null 2>"$work/zep.err" &
zep_pid=$!
wait_for_zep_window
sleep "$settle_seconds"

# utime + stime of all the process's threads, in clock ticks
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$zep_pid/stat"; }
ticks_per_second=$(getconf CLK_TCK)
start_ticks=$(cpu_ticks)
start_ns=$(date +%s%N)
sleep "$seconds"
end_ticks=$(cpu_ticks)
end_ns=$(date +%s%N)
running "$zep_pid" || fail "zep ended during the measurement"

percent=$(awk -v t=$((end_ticks - start_ticks)) -v hz="$ticks_per_second" \
  -v ns=$((end_ns - start_ns)) 'BEGIN { printf "%.2f", 100 * t / hz / (ns / 1e9) }')
echo "window_cpu: the zep window used $percent % of one core over $seconds s" \
  "(load average $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores)"
