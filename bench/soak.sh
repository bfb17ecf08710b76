#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: The zep developers

# A soak run: zep for a long time with keys pressed throughout, its memory
# (VmRSS) at the start and at the end side by side - it must not grow.
#  1. headless: `zeptool record` of SOAK_FRAMES frames (default a million)
#     with + and - and letters pressed every 100 frames, as Y4M video into a
#     pipe that counts its bytes;
#  2. the window: zep under Xvfb for SOAK_SECONDS (default 600), a key
#     pressed every second;
#  3. the terminal: zep in tmux for SOAK_SECONDS, a key pressed every second.
# A benchmark: it prints figures and passes or fails nothing. A front end
# whose tools (Xvfb and xdotool, tmux) are missing is left out.
#   bench/soak.sh BUILD_DIR         e.g. SOAK_SECONDS=30 SOAK_FRAMES=100000 bench/soak.sh build
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
zep="$build/zep"
zeptool="$build/zeptool"
frames=${SOAK_FRAMES:-1000000}
seconds=${SOAK_SECONDS:-600}
# The key script presses a key this often; the front ends get one a second.
key_every=100
# Start-up is over (data read, window or terminal set up) after this long.
settle_s=2

work=$(mktemp -d)
pids=()
tmux_socket="zep-soak-$$"
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  tmux -L "$tmux_socket" kill-server 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
"$zeptool" data -o "$work/data" >/dev/null

rss_kb() { awk 'BEGIN { kb = 0 } /^VmRSS:/ { kb = $2 } END { print kb }' "/proc/$1/status" 2>/dev/null || echo 0; }
cpu_s() { awk '{ printf "%.1f", ($14 + $15) / '"$(getconf CLK_TCK)"' }' "/proc/$1/stat" 2>/dev/null || echo 0; }
mb() { awk -v kb="$1" 'BEGIN { printf "%.1f MB", kb / 1024 }'; }
report() {  # what, start kB, end kB, peak kB, more
  printf '%-10s VmRSS at the start %10s   at the end %10s   peak %10s   %s\n' \
    "$1" "$(mb "$2")" "$(mb "$3")" "$(mb "$4")" "$5"
}
# Samples the memory of $1 every half second while it lives; sets start_kb
# (after the start-up), end_kb (the last sample) and peak_kb.
watch_memory() {
  local pid=$1 started=$SECONDS now
  start_kb=0 end_kb=0 peak_kb=0
  while kill -0 "$pid" 2>/dev/null; do
    now=$(rss_kb "$pid")
    [ "$now" -gt 0 ] || break
    if [ "$start_kb" -eq 0 ] && [ $((SECONDS - started)) -ge "$settle_s" ]; then start_kb=$now; fi
    end_kb=$now
    [ "$now" -gt "$peak_kb" ] && peak_kb=$now
    sleep 0.5
  done
}

# --- 1. headless --------------------------------------------------------------------
keys=$(awk -v frames="$frames" -v every="$key_every" 'BEGIN {
  split("+ + - a - z +", key, " ")
  for (frame = every; frame < frames; frame += every) {
    printf "%s%d:%s", (frame > every ? "," : ""), frame, key[(frame / every) % 7 + 1]
  }
}')
echo "headless: $frames frames, $(tr -cd ':' <<< "$keys" | wc -c) keys..."
mkfifo "$work/video"
wc -c < "$work/video" > "$work/bytes" &
counter_pid=$!
begin=$(date +%s.%N)
"$zeptool" record --data "$work/data" --frames "$frames" --keys "$keys" -o - \
  > "$work/video" 2> "$work/record.err" &
record_pid=$!
pids+=("$record_pid")
watch_memory "$record_pid"
wait "$record_pid" || { echo "zeptool record failed:" >&2; cat "$work/record.err" >&2; }
wait "$counter_pid"
elapsed=$(awk -v b="$begin" -v e="$(date +%s.%N)" 'BEGIN { printf "%.1f", e - b }')
bytes=$(cat "$work/bytes")
written=$(( (bytes - 54) / (6 + 96000) ))  # Y4M: header, then FRAME line and 4:2:0 planes
report headless "$start_kb" "$end_kb" "$peak_kb" \
  "$written frames in $elapsed s ($(awk -v f="$written" -v s="$elapsed" 'BEGIN { printf "%.0f", f / s }') a second)"

# Presses a key in the front end every second for $seconds; $1 is a function
# that sends one key (given as + or -).
press_keys_for() {
  local send=$1 pid=$2 tick
  for tick in $(seq "$seconds"); do
    kill -0 "$pid" 2>/dev/null || return 1
    if [ $((tick % 2)) -eq 0 ]; then "$send" plus; else "$send" minus; fi
    sleep 1
  done
}
front_end() {  # what, pid, key sender, quit sender
  local what=$1 pid=$2
  sleep "$settle_s"
  start_kb=$(rss_kb "$pid") peak_kb=$start_kb
  local start_cpu
  start_cpu=$(cpu_s "$pid")
  ( while kill -0 "$pid" 2>/dev/null; do
      now=$(rss_kb "$pid"); [ "$now" -gt 0 ] && echo "$now"; sleep 0.5
    done > "$work/$what.rss" ) &
  local sampler=$!
  press_keys_for "$3" "$pid" || echo "$what: zep ended early" >&2
  end_kb=$(rss_kb "$pid")
  local cpu
  cpu=$(awk -v a="$(cpu_s "$pid")" -v b="$start_cpu" 'BEGIN { printf "%.1f", a - b }')
  "$4"
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill "$sampler" 2>/dev/null || true
  wait "$sampler" 2>/dev/null || true
  peak_kb=$(sort -n "$work/$what.rss" | tail -1)
  report "$what" "$start_kb" "$end_kb" "${peak_kb:-$end_kb}" "$seconds s, $cpu s of CPU"
}

# --- 2. the window under Xvfb ----------------------------------------------------------
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(cat "$work/display")"
  (cd "$work/data" && exec "$zep") >"$work/window.out" 2>"$work/window.err" &
  window_pid=$!
  pids+=("$window_pid")
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --pid "$window_pid" 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  if [ -z "$window" ]; then
    echo "window: no window appeared" >&2
  else
    echo "window: $seconds s under Xvfb..."
    window_key() { xdotool key --window "$window" "$1" 2>/dev/null || true; }
    window_quit() { window_key Escape; }
    front_end window "$window_pid" window_key window_quit
  fi
  unset DISPLAY
else
  echo "window: left out (Xvfb or xdotool is not installed)"
fi

# --- 3. the terminal in tmux -----------------------------------------------------------
if command -v tmux >/dev/null; then
  tmux -L "$tmux_socket" -f /dev/null new-session -d -s soak -x 100 -y 30 -c "$work/data" \
    "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '$zep'"
  terminal_pid=$(tmux -L "$tmux_socket" display-message -p -t soak '#{pane_pid}')
  echo "terminal: $seconds s in tmux..."
  terminal_key() { tmux -L "$tmux_socket" send-keys -t soak "$([ "$1" = plus ] && echo + || echo -)"; }
  terminal_quit() { tmux -L "$tmux_socket" send-keys -t soak Escape; }
  front_end terminal "$terminal_pid" terminal_key terminal_quit
else
  echo "terminal: left out (tmux is not installed)"
fi
