#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: The zep developers
#
# zeptool's terminal front end in a real terminal under a virtual X server of
# its own (real_terminal.sh: xterm -ti vt340, xterm, kitty, mlterm, tmux
# without and with passthrough, GNU screen), at 100 x 37 and 200 x 60 cells.
# Once the picture has been up for 3 s, three times the demo is paused
# with F9 and the window captured until two
# captures agree; the picture in it, read at each source pixel's centre (or
# each half cell's, for half-blocks) by terminal_window_frames.py, is within
# 0.5 % of one of the demo's frames; F9 resumes it and the picture moves on.
# Then Esc ends it with status 0 and no picture is left; inside tmux and
# screen the pane's title is what it was and the shell's prompt is on a line
# of its own; with tmux's passthrough the other pane and the status line are
# as they were before zep started. In xterm -ti vt340, kitty and mlterm the
# window is made smaller once: the picture, paused, is then again one of the
# demo's frames with nothing beside it. In xterm -ti vt340 and tmux a share
# link is played (zeptool play LINK), paused with F9 and taken to a position
# with Home, Right and Left: the picture is the link's frame there, as
# zeptool record --link --from records it, and F10 steps to the next one.
#
# usage: terminal_real.sh ZEPTOOL KIND
# Exit status 77 when the terminal, Xvfb, xdotool, ImageMagick or python3's
# numpy or PIL is missing.
set -euo pipefail

zeptool=$(realpath "$1")
kind=$2
here=$(dirname "$(realpath "$0")")
# Generous: a terminal on a loaded machine may take long to start, and the
# first read of half-blocks works out every frame's colours.
WAIT_SECONDS=${WAIT_SECONDS:-180}
. "$here/common.sh"
. "$here/real_terminal.sh"
# shellcheck disable=SC2046
require_tools Xvfb xdotool import /usr/bin/python3 $(real_terminal_tools "$kind")
/usr/bin/python3 -c 'import numpy, PIL' 2>/dev/null || {
  echo "skipped: python3-numpy or python3-pil is not installed"
  exit 77
}

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  stop_terminal
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $kind: $*"
  [ -f "$work/zep.err" ] && sed 's/^/| /' "$work/zep.err"
  exit 1
}

"$zeptool" data -o "$work/data" >/dev/null
# The demo's first 40 s: the pictures captured are among them, however
# slowly a loaded machine gets to them.
"$zeptool" record --data "$work/data" --frames 2800 -o "$work/native.raw" >/dev/null
XVFB_SCREEN=2560x1600x24 start_xvfb

# Resumed, the window's picture is no longer the paused one.
moved_on() {
  capture "$work/now.png" || return 1
  ! cmp -s <(convert "$work/now.png" rgb:-) <(convert "$work/b.png" rgb:-)
}
picture_gone() {
  capture "$work/after.png" || return 1
  local status=0
  read_back "$work/after.png" || status=$?
  [ "$status" = 2 ]
}

window_resized() {
  local WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(WIDTH|HEIGHT)=')"
  [ "$WIDTH" -le 640 ] && [ "$HEIGHT" -le 420 ]
}

# show COLUMNSxROWS yes|no ARGS...: the whole run at that size, with a
# resize or without.
show() {
  local size=$1 resize=$2
  shift 2
  start_terminal "$kind" "$size" "$@"
  case "$kind" in
    tmux-passthrough)
      capture "$work/before.png"
      start_zep_in_pane "$kind"
      ;;
    tmux | screen) start_zep_in_pane "$kind" ;;
  esac
  wait_until "$size: the window never showed a picture" picture_up
  up_since=$SECONDS
  wait_until "the clock stood still" three_seconds_on
  local round
  for round in 1 2 3; do
    press F9
    wait_until "$size: paused, the window does not show one of the demo's frames" paused_picture
    echo "ok: $kind $size, paused: $seen"
    press F9
    wait_until "$size: resumed, the picture did not move on" moved_on
  done

  if [ "$resize" = yes ]; then
    # A smaller window: the picture fitted to it anew, nothing of the old
    # one left beside it.
    xdotool windowsize "$window" 640 420
    wait_until "$size: the window did not take its new size" window_resized
    press F9
    wait_until "$size: resized and paused, the picture is not the demo's alone" paused_picture --alone
    echo "ok: $kind $size, resized to 640 x 420 and paused: $seen"
    press F9
  fi

  press Escape
  wait_until "$size: zep did not end on Esc" line_written "$work/status"
  [ "$(cat "$work/status")" = 0 ] || fail "$size: zep ended with status $(cat "$work/status")"
  wait_until "$size: the picture stayed after Esc" picture_gone
  grep '^zep: terminal ' "$work/zep.err" | sed "s/^/ok: $kind $size: /"
  case "$kind" in
    tmux | tmux-passthrough)
      wait_until "$size: no prompt on a line of its own after zep" pane_prompt "$zep_pane"
      [ "$(tmux_ display-message -p -t "$zep_pane" '#{pane_title}')" = "$title_before" ] ||
        fail "$size: the pane's title became '$(tmux_ display-message -p -t "$zep_pane" '#{pane_title}')'"
      ;;
    screen)
      wait_until "$size: no prompt on a line of its own after zep" screen_prompt
      [ "$(screen_ -Q title)" = "$title_before" ] ||
        fail "$size: the window's title became '$(screen_ -Q title)'"
      ;;
  esac
  if [ "$kind" = tmux-passthrough ]; then
    # Everything outside zep's pane as it was: the other pane, the border,
    # the status line.
    local pane
    pane=$(tmux_ display-message -p -t "$zep_pane" '#{pane_left} #{pane_top} #{pane_width} #{pane_height}')
    /usr/bin/python3 - "$work/before.png" "$work/after.png" "$cell" $pane <<'PY' ||
import sys
import numpy
from PIL import Image
before, after = (numpy.asarray(Image.open(p).convert('RGB')).copy() for p in sys.argv[1:3])
cell_w, cell_h = (float(v) for v in sys.argv[3].split('x'))
left, top, width, height = (int(v) for v in sys.argv[4:8])
x0, y0 = int(2 + left * cell_w), int(2 + top * cell_h)
x1, y1 = int(2 + (left + width) * cell_w + 0.5), int(2 + (top + height) * cell_h + 0.5)
for image in (before, after):
    image[y0:y1, x0:x1] = 0
changed = numpy.argwhere(numpy.any(before != after, axis=2))
if len(changed):
    print('%d pixels changed outside the pane, the first at %s' % (len(changed), changed[0][::-1]))
    sys.exit(1)
PY
      fail "$size: zep changed the screen outside its pane"
  fi
  stop_terminal
}

case "$kind" in
  tmux-passthrough) graphics=(--graphics sixel) ;;
  *) graphics=() ;;
esac
# The terminals that draw the picture's pixels themselves are resized once.
case "$kind" in
  xterm-vt340 | kitty | mlterm) resize=yes ;;
  *) resize=no ;;
esac
show 100x37 "$resize" "${graphics[@]}"
show 200x60 no "${graphics[@]}"

# seek COLUMNSxROWS: a share link played with zeptool play LINK, paused with
# F9 and taken to a position with Home, Right and Left: the picture, once two
# captures agree, is the link's frame there as zeptool record --link --from
# records it, not one beside it; F10 steps to the next one; F9 and Esc end
# it with status 0.
seek() {
  local size=$1 key
  start_terminal "$kind" "$size" "${graphics[@]}" "'$link'"
  case "$kind" in
    tmux | tmux-passthrough | screen) start_zep_in_pane "$kind" ;;
  esac
  wait_until "$size: the link's picture never showed" picture_up
  for key in "${SEEK_KEYS[@]}"; do press "$key"; done
  native_raw=$work/link.raw
  wait_until "$size, ${SEEK_KEYS[*]}: the window does not show the link's frame $SEEK_FRAME" \
    paused_picture --frame 5
  echo "ok: $kind $size: zeptool play LINK, ${SEEK_KEYS[*]}: the link's frame $SEEK_FRAME (${seen#*: })"
  press F10
  wait_until "$size, F10: the window does not show the link's frame $((SEEK_FRAME + 1))" \
    paused_picture --frame 6
  native_raw=""
  echo "ok: $kind $size: F10: the link's frame $((SEEK_FRAME + 1)) (${seen#*: })"
  # Paused, Esc waits for the demo's next key check: F9 goes on first.
  press F9
  press Escape
  wait_until "$size: zep did not end on Esc" line_written "$work/status"
  [ "$(cat "$work/status")" = 0 ] || fail "$size: zeptool play LINK ended with status $(cat "$work/status")"
  stop_terminal
}
# Going to a position, in a terminal that shows pixels and in one of
# half-blocks through tmux (whose keys it sends in its own way).
case "$kind" in
  xterm-vt340 | tmux)
    link=$(share_link "$zeptool")
    "$zeptool" record --link "$link" --from $((SEEK_FRAME - 5)) --frames 11 -o "$work/link.raw" \
      >/dev/null 2>&1
    seek 100x37
    ;;
esac
echo "terminal_real $kind: 1 passed, 0 failed"
