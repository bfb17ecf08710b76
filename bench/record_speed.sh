#!/usr/bin/env bash
# How fast zeptool records the demo in each output format, next to raw
# frames: frames a second and file size, written to a memory-backed
# directory so that the disk does not count. Prints a table; it passes or
# fails nothing. Formats this zeptool does not know are listed as skipped.
#   bench/record_speed.sh [ZEPTOOL [DATA_DIR [FRAMES]]]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
zeptool=${1:-$here/../build/zeptool}
data=${2:-$here/../build/data}
frames=${3:-2000}

[ -x "$zeptool" ] || { echo "record_speed: no zeptool at $zeptool (build first)" >&2; exit 2; }
[ -f "$data/ZEP.QX1" ] || { echo "record_speed: no data set in $data" >&2; exit 2; }

base=/dev/shm
[ -d "$base" ] && [ -w "$base" ] || base=${TMPDIR:-/tmp}
out=$(mktemp -d "$base/zep-record-speed.XXXXXX")
err=$(mktemp "$base/zep-record-speed-errors.XXXXXX")
trap 'rm -rf "$out" "$err"' EXIT

# name, output name, extra options
formats=(
  "raw|demo.raw|"
  "y4m|demo.y4m|"
  "png sequence|frame%05d.png|"
  "gif|demo.gif|"
  "mp4|demo.mp4|"
  "webm|demo.webm|"
  "mkv|demo.mkv|"
  "preset site|site.mp4|--preset site"
  "preset chat|chat.mp4|--preset chat"
  "preset archive|archive.mkv|--preset archive"
)

now() { date +%s.%N; }

raw_rate=""
printf '%-14s %8s %12s %12s %10s\n' format frames frames/s bytes 'vs raw'
for entry in "${formats[@]}"; do
  IFS='|' read -r name file options <<<"$entry"
  rm -rf "${out:?}"/*
  start=$(now)
  status=0
  # shellcheck disable=SC2086 # options are words on purpose
  "$zeptool" record --data "$data" --frames "$frames" $options -o "$out/$file" \
    >/dev/null 2>"$err" || status=$?
  end=$(now)
  if [ "$status" -ne 0 ]; then
    printf '%-14s %8s %12s %12s %10s  (%s)\n' "$name" - - - skipped "$(head -c 80 "$err")"
    continue
  fi
  rate=$(awk -v f="$frames" -v s="$start" -v e="$end" 'BEGIN { printf "%.0f", f / (e - s) }')
  bytes=$(find "$out" -type f -printf "%s\n" | awk "{ s += \$1 } END { print s + 0 }")
  [ -n "$raw_rate" ] || raw_rate=$rate
  ratio=$(awk -v r="$rate" -v b="$raw_rate" 'BEGIN { printf "%.3f", r / b }')
  printf '%-14s %8d %12d %12d %10s\n' "$name" "$frames" "$rate" "$bytes" "$ratio"
done
