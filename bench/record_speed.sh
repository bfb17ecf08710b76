#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: The zep developers

# How fast zeptool records the demo in each output format, next to raw
# frames, and how fast the ffmpeg command line encodes the same frames with
# the same encoder settings: frames a second and file size, written to a
# memory-backed directory so that the disk does not count. The formats run
# in turn, ROUNDS times over (interleaved, so that a change in the machine's
# load falls on all of them alike); each figure is the median of its runs,
# and each ratio is taken within one run of this script. Prints a table; it
# passes or fails nothing. Formats this zeptool does not know, and the
# ffmpeg rows where ffmpeg is missing, are listed as skipped.
#   bench/record_speed.sh [ZEPTOOL [DATA_DIR [FRAMES [ROUNDS]]]]
#
# "vs raw" is the format's rate over raw's. The ffmpeg rows encode frames
# decoded beforehand (zeptool's Y4M at 2x2, or that as 24-bit RGB for
# Matroska), so they time the encoder and muxer alone, with the threads,
# presets and quality zeptool uses; "zep/ffmpeg" is zeptool's rate for that
# format over the command line's, with running the demo and converting its
# colours on zeptool's side.
#
# The "writing" rows write as many bytes as raw and Y4M do, a frame's bytes
# at a time (dd from /dev/zero), and nothing else: the floor of a format
# that stores its frames uncompressed. "vs writing" is raw's and Y4M's rate
# over their row's.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
zeptool=${1:-$here/../build/zeptool}
data=${2:-$here/../build/data}
frames=${3:-2000}
rounds=${4:-3}

[ -x "$zeptool" ] || { echo "record_speed: no zeptool at $zeptool (build first)" >&2; exit 2; }
[ -f "$data/ZEP.QX1" ] || { echo "record_speed: no data set in $data" >&2; exit 2; }

base=/dev/shm
[ -d "$base" ] && [ -w "$base" ] || base=${TMPDIR:-/tmp}
out=$(mktemp -d "$base/zep-record-speed.XXXXXX")
input=$(mktemp -d "$base/zep-record-speed-input.XXXXXX")
err=$(mktemp "$base/zep-record-speed-errors.XXXXXX")
times=$(mktemp "$base/zep-record-speed-times.XXXXXX")
trap 'rm -rf "$out" "$input" "$err" "$times"' EXIT

# zeptool's formats: name, output name, extra options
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

# The video writer's settings at 640x400 (src/record/video/video_writer.cpp):
# a key frame every two seconds, x264 on four threads, libvpx on two (a tile
# column each, at least 256 pixels wide) without its row threading, which
# would make the file differ from run to run.
rate=25175000/359200
gop=140
x264=(-c:v libx264 -preset ultrafast -x264-params cabac=1 -crf 10 -profile:v high -threads 4
      -g "$gop" -pix_fmt yuv420p)
x264rgb=(-c:v libx264rgb -preset ultrafast -x264-params cabac=1 -qp 0 -threads 4 -g "$gop")
vp9=(-c:v libvpx-vp9 -lossless 1 -deadline realtime -cpu-used 8 -row-mt 0 -tune-content screen
     -threads 2 -g "$gop")
# the writing rows: name, the format whose bytes they write
floors=(
  "writing raw|raw"
  "writing y4m|y4m"
)

# the ffmpeg rows: name, the zeptool format it stands beside, output name
encoders=(
  "ffmpeg mp4|mp4|ffmpeg.mp4"
  "ffmpeg webm|webm|ffmpeg.webm"
  "ffmpeg mkv|mkv|ffmpeg.mkv"
)

have_ffmpeg=false
if command -v ffmpeg >/dev/null &&
   "$zeptool" record --data "$data" --frames "$frames" -o "$input/demo.y4m" >/dev/null 2>&1 &&
   ffmpeg -v error -i "$input/demo.y4m" -f rawvideo -pix_fmt rgb24 "$input/demo.rgb" 2>/dev/null; then
  have_ffmpeg=true
fi

run_ffmpeg() {
  local target=$1
  case "$target" in
    ffmpeg.mp4) ffmpeg -v error -y -i "$input/demo.y4m" "${x264[@]}" "$out/$target" ;;
    ffmpeg.webm) ffmpeg -v error -y -i "$input/demo.y4m" "${vp9[@]}" "$out/$target" ;;
    ffmpeg.mkv)
      ffmpeg -v error -y -f rawvideo -pix_fmt rgb24 -s 640x400 -r "$rate" -i "$input/demo.rgb" \
        "${x264rgb[@]}" "$out/$target" ;;
  esac
}

now() { date +%s.%N; }

# One timed run; appends "name seconds bytes" to $times, or "name skipped".
time_one() {
  local name=$1
  shift
  rm -rf "${out:?}"/*
  local start end status=0
  start=$(now)
  "$@" >/dev/null 2>"$err" || status=$?
  end=$(now)
  if [ "$status" -ne 0 ]; then
    echo "$name|skipped|$(head -c 80 "$err" | tr '\n|' '  ')" >>"$times"
    return
  fi
  local bytes
  bytes=$(find "$out" -type f -printf "%s\n" | awk '{ s += $1 } END { print s + 0 }')
  echo "$name|$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.6f", e - s }')|$bytes" >>"$times"
}

# The bytes a row's runs wrote (0 when it was skipped).
bytes_of() { awk -F'|' -v n="$1" '$1 == n && $2 != "skipped" { b = $3 } END { print b + 0 }' "$times"; }

for ((round = 1; round <= rounds; ++round)); do
  for entry in "${formats[@]}"; do
    IFS='|' read -r name file options <<<"$entry"
    # shellcheck disable=SC2086 # options are words on purpose
    time_one "$name" "$zeptool" record --data "$data" --frames "$frames" $options -o "$out/$file"
  done
  for entry in "${floors[@]}"; do
    IFS='|' read -r name format <<<"$entry"
    written=$(bytes_of "$format")
    [ "$written" -gt 0 ] || continue
    time_one "$name" dd if=/dev/zero of="$out/written" bs=$((written / frames)) count="$frames" status=none
  done
  if $have_ffmpeg; then
    for entry in "${encoders[@]}"; do
      IFS='|' read -r name _ file <<<"$entry"
      time_one "$name" run_ffmpeg "$file"
    done
  fi
done

# The median of a row's times, or "skipped".
median() {
  awk -F'|' -v n="$1" '$1 == n && $2 != "skipped" { print $2 }' "$times" | sort -g |
    awk '{ v[NR] = $1 } END { if (NR == 0) print "skipped"; else if (NR % 2) print v[(NR + 1) / 2];
                              else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
reason_of() { awk -F'|' -v n="$1" '$1 == n && $2 == "skipped" { r = $3 } END { print r }' "$times"; }

declare -A rates
for entry in "${formats[@]}" "${floors[@]}" "${encoders[@]}"; do
  IFS='|' read -r name _ <<<"$entry"
  seconds=$(median "$name")
  [ "$seconds" = skipped ] || rates[$name]=$(awk -v f="$frames" -v s="$seconds" 'BEGIN { print f / s }')
done
# The ffmpeg row that each format stands beside.
declare -A counterpart
for entry in "${encoders[@]}"; do
  IFS='|' read -r name format _ <<<"$entry"
  counterpart[$format]=$name
done
declare -A floor_of
for entry in "${floors[@]}"; do
  IFS='|' read -r name format <<<"$entry"
  floor_of[$format]=$name
done

printf 'frames %d, rounds %d (medians); ffmpeg rows: %s\n' "$frames" "$rounds" \
  "$($have_ffmpeg && echo "encoding the frames decoded beforehand" || echo "skipped (no ffmpeg)")"
printf '%-14s %12s %12s %10s %11s %11s\n' format frames/s bytes 'vs raw' 'zep/ffmpeg' \
  'vs writing'
for entry in "${formats[@]}" "${floors[@]}" "${encoders[@]}"; do
  IFS='|' read -r name _ <<<"$entry"
  if [ -z "${rates[$name]:-}" ]; then
    reason=$(reason_of "$name")
    [ -n "$reason" ] || continue
    printf '%-14s %12s %12s %10s %11s  (%s)\n' "$name" - - skipped - "$reason"
    continue
  fi
  ratio=$(awk -v r="${rates[$name]}" -v raw="${rates[raw]:-0}" 'BEGIN { printf "%.3f", raw ? r / raw : 0 }')
  versus=-
  other=${counterpart[$name]:-}
  if [ -n "$other" ] && [ -n "${rates[$other]:-}" ]; then
    versus=$(awk -v z="${rates[$name]}" -v f="${rates[$other]}" 'BEGIN { printf "%.3f", z / f }')
  fi
  writing=-
  floor=${floor_of[$name]:-}
  if [ -n "$floor" ] && [ -n "${rates[$floor]:-}" ]; then
    writing=$(awk -v z="${rates[$name]}" -v f="${rates[$floor]}" 'BEGIN { printf "%.3f", z / f }')
  fi
  printf '%-14s %12.0f %12d %10s %11s %11s\n' "$name" "${rates[$name]}" "$(bytes_of "$name")" \
    "$ratio" "$versus" "$writing"
done
