#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: The zep developers

# What each terminal output costs: bytes a second sent and frames shown a
# second, for half-blocks, sextants, kitty images, sixel and iTerm2 images,
# in terminals of 80 x 25 and 200 x 60 cells (cells of 8 x 16 pixels,
# truecolour), each beside the half-blocks. The terminal is the pretend one
# of the tests (tests/scripts/terminal_emulator.py), which answers as the
# kind of terminal each output needs and reads as fast as it can without
# keeping the pictures (it is written in Python: at the larger sizes it may
# be what holds the frames back). A figure, not a test.
#
# usage: terminal_bytes.sh ZEPTOOL [SECONDS]
set -euo pipefail

zeptool=$(realpath "$1")
seconds=${2:-10}
here=$(dirname "$(realpath "$0")")
emulator="$here/../tests/scripts/terminal_emulator.py"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$zeptool" data -o "$work/data" >/dev/null

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
printf '%-7s %-9s %10s %8s %10s %12s %10s\n' size output bytes/s shown/s dropped/s bytes/frame \
  "vs blocks"
for size in 80x25 200x60; do
  blocks_bytes=0
  for output in blocks sextants kitty sixel iterm; do
    case "$output" in
      kitty | sixel | iterm) kind=$output ;;
      *) kind=plain ;;
    esac
    (cd "$work/data" && COLORTERM=truecolor ZEP_EMULATOR_STDERR="$work/err" \
      python3 "$emulator" --as "$kind" --size "$size" --cell 8x16 --seconds "$seconds" \
      --no-readback --timeout $((seconds * 4 + 60)) -- \
      "$zeptool" play --terminal --stats --graphics "$output") >/dev/null
    line=$(grep '^zep: terminal ' "$work/err")
    field() { sed -n "s/.* $1=\([0-9.]*\).*/\1/p" <<<"$line"; }
    bytes=$(field bytes_per_s)
    shown=$(field shown_per_s)
    [ "$output" = blocks ] && blocks_bytes=$bytes
    printf '%-7s %-9s %10s %8s %10s %12s %10s\n' "$size" "$output" "$bytes" "$shown" \
      "$(field dropped_per_s)" "$(ratio "$bytes" "$shown")" "$(ratio "$bytes" "$blocks_bytes")"
  done
done
