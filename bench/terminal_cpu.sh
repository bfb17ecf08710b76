#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: The zep developers
#
# What showing the demo costs in the real terminals of the tests
# (tests/scripts/real_terminal.sh, each under a virtual X server): for each
# terminal at 100 x 37 and 200 x 60 cells, and each output it has (what zep
# chooses, and beside it half-blocks, and in kitty sixel's rival kitty
# images against half-blocks), the frames shown and bytes sent a second
# (zeptool's --stats) and the CPU that zeptool and the terminal (with
# tmux's or screen's server) take while the picture is up, in per cent of
# one core; then, paused, whether the window's picture is one of the demo's
# frames (pixels off, as terminal_real.sh reads it). A figure, not a test:
# it depends on the machine and its load.
#
# usage: terminal_cpu.sh ZEPTOOL [SECONDS [KIND...]]
set -euo pipefail

zeptool=$(realpath "$1")
seconds=${2:-5}
shift $(($# < 2 ? $# : 2))
here=$(dirname "$(realpath "$0")")
scripts="$here/../tests/scripts"
. "$scripts/common.sh"
. "$scripts/real_terminal.sh"
kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=("${REAL_TERMINALS[@]}")

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  stop_terminal
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
require_tools Xvfb xdotool import /usr/bin/python3
"$zeptool" data -o "$work/data" >/dev/null
"$zeptool" record --data "$work/data" --frames 2800 -o "$work/native.raw" >/dev/null
XVFB_SCREEN=2560x1600x24 start_xvfb

ticks=$(getconf CLK_TCK)
# The CPU ticks of processes, summed.
ticks_of() {
  local pid total=0
  for pid in "$@"; do
    [ -r "/proc/$pid/stat" ] || continue
    total=$((total + $(awk '{ print $14 + $15 }' "/proc/$pid/stat")))
  done
  echo "$total"
}
# The terminal's processes other than zeptool: its own, its children's
# (screen's server) and tmux's server.
terminal_pids() {
  local pids=("$term_pid") child
  for child in $(pgrep -P "$term_pid" || true); do
    [ "$(cat "/proc/$child/comm" 2>/dev/null)" = zeptool ] || pids+=("$child")
  done
  pids+=($(tmux_ display-message -p '#{pid}' 2>/dev/null || true))
  echo "${pids[@]}"
}
# The processes under PID, all the way down.
descendants() {
  local child
  for child in $(pgrep -P "$1" || true); do
    echo "$child"
    descendants "$child"
  done
}
# This run's zeptool: under the terminal (or tmux's server), running $zeptool.
zeptool_pid() {
  local pid
  for pid in $(descendants "$term_pid") \
    $(descendants "$(tmux_ display-message -p '#{pid}' 2>/dev/null || echo 0)"); do
    [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$zeptool" ] && echo "$pid" && return
  done
}
zeptool_found() {
  zpid=$(zeptool_pid)
  [ -n "$zpid" ]
}
# wait_until_or_not COMMAND: as wait_until, but false after the time-out.
wait_until_or_not() {
  local deadline=$((SECONDS + WAIT_SECONDS))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep "$POLL_SECONDS"
  done
}
field() { sed -n "s/.* $1=\([0-9.]*\).*/\1/p" "$work/zep.err"; }

row() { printf '%-17s %-7s %-7s %8s %10s %10s %11s  %s\n' "$@"; }
row terminal size output shown/s bytes/s "zeptool %" "terminal %" "paused picture"
for kind in "${kinds[@]}"; do
  for tool in $(real_terminal_tools "$kind"); do
    command -v "$tool" >/dev/null || continue 2
  done
  case "$kind" in
    xterm-vt340 | mlterm | tmux-passthrough) outputs=(sixel blocks) ;;
    kitty) outputs=(kitty sixel blocks) ;;
    *) outputs=(blocks) ;;
  esac
  for size in 100x37 200x60; do
    for output in "${outputs[@]}"; do
      # kitty 0.26 shows no sixel.
      [ "$kind/$output" = kitty/sixel ] && continue
      cell=""
      start_terminal "$kind" "$size" --graphics "$output"
      case "$kind" in tmux | tmux-passthrough | screen) start_zep_in_pane "$kind" ;; esac
      wait_until "$kind $size: no picture" picture_up
      wait_until "$kind $size: no zeptool" zeptool_found
      pids=$(terminal_pids)
      z0=$(ticks_of "$zpid")
      # shellcheck disable=SC2086
      t0=$(ticks_of $pids)
      s0=$(date +%s.%N)
      sleep "$seconds"
      z1=$(ticks_of "$zpid")
      # shellcheck disable=SC2086
      t1=$(ticks_of $pids)
      s1=$(date +%s.%N)
      # Half-blocks are read where the cell's size is known (xterm's).
      [ "$output" = blocks ] && [ -n "${cell:-}" ] && reader=(--blocks "$cell")
      press F9
      if [ "$output" = blocks ] && [ -z "${cell:-}" ]; then
        matched="(half-blocks not read here)"
      elif wait_until_or_not paused_picture; then
        matched="frame $(sed -n 's/.*: frame \([0-9]*\), \(.*\)/\1, \2/p' <<<"$seen")"
      else
        matched="none of the demo's frames: $seen"
      fi
      press F9
      press Escape
      wait_until "$kind $size: zep did not end on Esc" line_written "$work/status"
      wait_until "$kind $size: no stats" grep -q '^zep: terminal ' "$work/zep.err"
      row "$kind" "$size" "$output" \
        "$(field shown_per_s)" "$(field bytes_per_s)" \
        "$(awk -v a="$z0" -v b="$z1" -v s="$s0" -v e="$s1" -v t="$ticks" 'BEGIN { printf "%.1f", (b - a) / t / (e - s) * 100 }')" \
        "$(awk -v a="$t0" -v b="$t1" -v s="$s0" -v e="$s1" -v t="$ticks" 'BEGIN { printf "%.1f", (b - a) / t / (e - s) * 100 }')" \
        "$matched"
      stop_terminal
    done
  done
done
