#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: The zep developers

# The terminal front end in the real xterm -ti vt340 under a virtual X
# server: zep asks, finds sixel (DA1's attribute 4) and draws the picture in
# the window's pixels. Paused with F9, the window's picture (captured with
# import, read at each source pixel's centre by terminal_window_picture.py)
# is one of the demo's frames; resumed, Esc ends it with status 0 and the
# picture gone.
#
# usage: terminal_xterm.sh ZEP ZEPTOOL
# Exit status 77 when xterm, Xvfb, xdotool, ImageMagick or python3 is missing.
set -euo pipefail

zep=$(realpath "$1")
zeptool=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
. "$here/common.sh"
require_tools xterm Xvfb xdotool import convert python3

work=$(mktemp -d)
xvfb_pid=""
xterm_pid=""
cleanup() {
  [ -n "$xterm_pid" ] && kill "$xterm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  [ -f "$work/zep.err" ] && sed 's/^/| /' "$work/zep.err"
  exit 1
}

"$zeptool" data -o "$work/data" >/dev/null
"$zeptool" record --data "$work/data" --frames 2800 -o "$work/native.raw" >/dev/null
start_xvfb

# A background no colour of the demo's, so the picture stands out from it.
background='#123456'
xterm_shown() {
  running "$xterm_pid" || fail "xterm ended early"
  window=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -1 || true)
  [ -n "$window" ]
}
# capture FILE: the window's pixels as raw RGB; sets width and height.
capture() {
  import -window "$window" "$work/shot.png" 2>/dev/null || return 1
  read -r width height < <(identify -format '%w %h\n' "$work/shot.png")
  convert "$work/shot.png" -depth 8 "rgb:$1"
}
# The picture: the box of what is not the background, read back at each
# source pixel's centre as the nearest of the 16 colours.
read_back() {
  python3 "$here/terminal_window_picture.py" "$1" "$width" "$height" "$background" \
    "$work/native.raw"
}
picture_shown() {
  capture "$work/now.rgb" || return 1
  seen=$(read_back "$work/now.rgb" 2>&1 | tail -1)
  case "$seen" in picture*) return 0 ;; *) return 1 ;; esac
}
# Paused, the picture stands still: two captures alike, and one of the
# demo's frames.
stable() {
  capture "$work/a.rgb" && capture "$work/b.rgb" && cmp -s "$work/a.rgb" "$work/b.rgb" &&
    picture_shown
}
# The shell's screen again, without the picture (the demo's line of text at most).
picture_gone() {
  capture "$work/after.rgb" || return 1
  seen=$(read_back "$work/after.rgb" 2>&1 | tail -1)
  case "$seen" in nothing* | only*) return 0 ;; *) return 1 ;; esac
}
# Keys go to the focused window: xterm ignores keys sent to it by others.
press() {
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key "$1"
}

# show_in_xterm GEOMETRY: the whole run in an xterm of GEOMETRY cells.
show_in_xterm() {
  title="zep-xterm-$$-$1"
  rm -f "$work/status"
  # zep without the display (else it would open a window of its own).
  xterm -ti vt340 -geometry "$1" -bg "$background" -fg white -title "$title" -e sh -c \
    "cd '$work/data' && env -u DISPLAY '$zep' 2>'$work/zep.err'; echo \$? >'$work/status'; read line" &
  xterm_pid=$!
  window=""
  wait_until "no xterm window appeared" xterm_shown
  wait_until "the window never showed a picture" picture_shown
  echo "ok: xterm at $1 shows a picture ($seen)"

  press F9
  wait_until "the paused picture did not settle" stable
  frame=$(read_back "$work/b.rgb" | sed -n 's/^picture .* frame \([0-9]*\)$/\1/p')
  [ -n "$frame" ] || fail "the paused picture is none of the demo's frames: $(read_back "$work/b.rgb" 2>&1 | tail -1)"
  echo "ok: paused, the window shows frame $frame exactly"

  # Resumed (a paused demo keeps its keys waiting), then Esc.
  press F9
  press Escape
  wait_until "zep did not end on Esc" line_written "$work/status"
  [ "$(cat "$work/status")" = 0 ] || fail "zep ended with status $(cat "$work/status")"
  wait_until "the picture stayed after Esc" picture_gone
  kill "$xterm_pid" 2>/dev/null || true
  wait "$xterm_pid" 2>/dev/null || true
  xterm_pid=""
}

# 80 x 25 cells of 6 x 13 pixels: 416 x 312, each pixel the source pixel under
# its centre. 200 x 70: 1000 x 750 through the sharp scaler, the largest
# image xterm shows.
show_in_xterm 80x25
show_in_xterm 200x70
echo "terminal_xterm: 1 passed, 0 failed"
