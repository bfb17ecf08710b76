#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: The zep developers

# The terminal front end's pictures, through a pretend terminal in a
# pseudo-terminal (terminal_emulator.py) that answers as kitty, xterm -ti
# vt340 (sixel), iTerm2, a terminal without images or one that answers
# nothing: the output is chosen by asking, and every picture the terminal is
# left showing (the kitty image and its edits, the sixel images and bands,
# the iTerm2 images), read back at each source pixel's centre, is one of the
# demo's own frames (a raw recording of them), in order. The first sixel
# image is also read by ImageMagick. --graphics and ZEP_GRAPHICS choose by
# hand; a slow terminal gets frames dropped, not queued; the terminal is
# given back with its images deleted and the screen cleared, the shell on a
# fresh line.
#
# usage: terminal_graphics.sh ZEP ZEPTOOL
# Exit status 77 when python3 or ImageMagick is not installed.
set -euo pipefail

zep=$(realpath "$1")
zeptool=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
. "$here/common.sh"
require_tools python3 convert tmux

work=$(mktemp -d)
socket="zep-graphics-$$"
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}
"$zeptool" data -o "$work/data" >/dev/null
# A few seconds of the demo's frames: the pictures of the runs below are
# among them.
"$zeptool" record --data "$work/data" --frames 1400 -o "$work/native.raw" >/dev/null

# emulate NAME ARGS... -- COMMAND...: runs the pretend terminal in the data
# directory; its JSON in $work/NAME.json, the program's stderr in NAME.err.
emulate() {
  local name=$1
  shift
  (cd "$work/data" && ZEP_EMULATOR_STDERR="$work/$name.err" ZEP_EMULATOR_BAD="$work/$name.bad" \
    python3 "$here/terminal_emulator.py" --timeout "$WAIT_SECONDS" "$@") >"$work/$name.json" ||
    fail "$name: the pretend terminal failed"
}
# check NAME WHAT EXPRESSION: the Python expression over the result `r` holds.
check() {
  python3 - "$work/$1.json" "$3" <<'PY' || fail "$1: $2"
import json, sys
r = json.load(open(sys.argv[1]))
if eval(sys.argv[2]):
    sys.exit(0)
r['frames'] = r['frames'][:20]
print('the pretend terminal saw: %s' % json.dumps(r))
sys.exit(1)
PY
}
# The pictures read back are the demo's frames, from the first, in order,
# and the terminal was given back as it was, ending on a fresh line.
check_pictures() {
  check "$1" "pictures are the demo's frames" \
    "r['mismatch'] is None and r['pictures'] >= 12 and r['frames'][:1] == [0]"
  check "$1" "the terminal given back" \
    "r['status'] == 0 and r['left_alternate'] and r['cleared_at_end'] and r['tail'].endswith('\\r\\n')"
}

# --- kitty ------------------------------------------------------------------------------
emulate kitty --as kitty --size 80x25 --cell 8x16 --frames 12 --native "$work/native.raw" -- "$zep"
check_pictures kitty
# 80 x 25 cells of 8 x 16: 4:3 is 67 columns over all 25 rows, centred.
check kitty "the image placed 4:3 and centred" \
  "r['kitty'] == {'width': 320, 'height': 200, 'columns': 67, 'rows': 25, 'row': 0, 'column': 6}"
check kitty "the image deleted at the end" "r['deleted']"
check kitty "synchronized output where the terminal has it" "r['synchronized'] >= 12"
echo "ok: kitty images, only the changes after the first"

# In a large terminal (200 x 60 cells of 10 x 20) the image still goes at
# 320 x 200, which kitty enlarges nearest-neighbour over 4:3 of the cells.
emulate kitty_large --as kitty --size 200x60 --cell 10x20 --frames 12 --native "$work/native.raw" -- "$zep"
check_pictures kitty_large
check kitty_large "sent at 320 x 200 over 160 x 60 cells" \
  "r['kitty'] == {'width': 320, 'height': 200, 'columns': 160, 'rows': 60, 'row': 0, 'column': 20}"
echo "ok: kitty images in a large terminal"

# --- sixel --------------------------------------------------------------------------------
# 80 x 25 cells of 8 x 16 without the last row: 512 x 384 (nearest sampling);
# 200 x 60: 1000 x 750 through the sharp scaler where the terminal says that
# is its largest image (as xterm does), centred; where it says none (as
# mlterm), the whole window's height, 944 rows; --stats names both.
emulate sixel --as sixel --size 80x25 --cell 8x16 --frames 12 --native "$work/native.raw" \
  --sixel-out "$work/first.six" -- "$zep"
check_pictures sixel
check sixel "the picture 4:3 at a cell's corner" "r['sixel_area'] == [64, 0, 512, 384]"
check sixel "changed bands after the first image" "r['sixel_images'] > r['pictures']"
# ImageMagick reads the first image as frame 0.
# (Through PNG: ImageMagick 6 writes raw pixels of a sixel picture as zeros.)
convert "sixel:$work/first.six" "$work/first.png"
convert "$work/first.png" -depth 8 "rgb:$work/first.rgb"
head -c 64000 "$work/native.raw" >"$work/frame0.raw"
python3 - "$work/first.rgb" "$work/frame0.raw" 512 384 <<'PY' || fail "ImageMagick does not read frame 0 from the first sixel image"
import sys
rgb, frame = open(sys.argv[1], 'rb').read(), open(sys.argv[2], 'rb').read()
w, h = int(sys.argv[3]), int(sys.argv[4])
assert len(rgb) == w * h * 3, len(rgb)
P = [(0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170), (170, 85, 0),
     (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85), (85, 255, 255), (255, 85, 85),
     (255, 85, 255), (255, 255, 85), (255, 255, 255)]
bad = 0
for y in range(200):
    for x in range(320):
        px, py = (2 * x + 1) * w // 640, (2 * y + 1) * h // 400
        c = rgb[(py * w + px) * 3:(py * w + px) * 3 + 3]
        near = min(range(16), key=lambda i: sum((P[i][k] - c[k]) ** 2 for k in range(3)))
        bad += near != frame[y * 320 + x] & 15
sys.exit(1 if bad else 0)
PY
emulate sixel_large --as sixel --size 200x60 --cell 8x16 --frames 12 --native "$work/native.raw" \
  --sixel-max 1000x1000 -- "$zeptool" play --terminal --stats
check_pictures sixel_large
check sixel_large "the picture 4:3 at a cell's corner" "r['sixel_area'] == [296, 96, 1000, 750]"
grep -q ' picture_px=1000x750 limit_px=1000x1000$' "$work/sixel_large.err" ||
  fail "--stats does not say the picture's size and the terminal's limit: $(grep 'zep: terminal' "$work/sixel_large.err")"
emulate sixel_window --as sixel --size 200x60 --cell 8x16 --frames 12 --native "$work/native.raw" \
  -- "$zeptool" play --terminal --stats
check_pictures sixel_window
check sixel_window "the picture the window's height, 4:3" \
  "r['sixel_area'][3] == 944 and abs(r['sixel_area'][2] - 944 * 4 / 3) <= 1"
grep -q ' picture_px=12[0-9][0-9]x944 limit_px=none$' "$work/sixel_window.err" ||
  fail "--stats does not say the picture has no limit: $(grep 'zep: terminal' "$work/sixel_window.err")"
echo "ok: sixel, its first image read by ImageMagick, then changed bands"
# A cell no screen has (the window says nothing of its pixels): the answer
# is ignored, the picture placed by the window's answer, and --stats says so.
emulate sixel_nonsense --as sixel --size 80x25 --cell 8x16 --no-pixels \
  --cell-answer '6;1700035173;352' --frames 12 --native "$work/native.raw" -- \
  "$zeptool" play --terminal --stats
check_pictures sixel_nonsense
check sixel_nonsense "placed by the window's answer" "r['sixel_area'] == [64, 0, 512, 384]"
grep -q '^zep: terminal answers ignored: cell 352x1700035173 px$' "$work/sixel_nonsense.err" ||
  fail "sixel_nonsense: --stats does not name the answer ignored: $(cat "$work/sixel_nonsense.err")"
echo "ok: an answer beyond any screen ignored, and named under --stats"

# --- iTerm2 -------------------------------------------------------------------------------
emulate iterm --as iterm --size 80x25 --cell 8x16 --frames 12 --native "$work/native.raw" -- "$zep"
check_pictures iterm
check iterm "the image over 4:3 cells above the last row" "r['iterm_cells'] == [64, 24]"
echo "ok: iTerm2 images, named by XTVERSION"

# --- no images ---------------------------------------------------------------------------
# DA1 lists 14 and 42, no 4: half-blocks.
emulate plain --as plain --frames 1 -- "$zep"
check plain "half-blocks" "r['blocks'] > 200 and r['sixel_images'] == 0 and r['status'] == 0"
# A terminal that answers nothing is given half-blocks after the short time-out.
emulate silent --as silent --frames 1 -- "$zep"
check silent "half-blocks soon" "r['blocks'] > 200 and r['first_cells_s'] < 10 and r['status'] == 0"
echo "ok: half-blocks where the terminal shows no images or answers nothing"

# --- by hand ---------------------------------------------------------------------------------
ZEP_GRAPHICS=sextants emulate sextants --as kitty --frames 1 -- "$zep"
check sextants "sextants by ZEP_GRAPHICS" "r['sextants'] > 200 and r['kitty'] is None"
ZEP_GRAPHICS=kitty emulate by_option --as kitty --frames 1 -- "$zeptool" play --terminal --graphics blocks
check by_option "--graphics over ZEP_GRAPHICS" "r['blocks'] > 200 and r['kitty'] is None"
emulate sixel_by_hand --as plain --frames 12 --native "$work/native.raw" -- \
  "$zeptool" play --terminal --graphics sixel
check_pictures sixel_by_hand
ZEP_GRAPHICS=pictures emulate bad_name --as kitty --frames 1 -- "$zep"
check bad_name "a bad ZEP_GRAPHICS refused" "r['status'] == 2"
grep -q "ZEP_GRAPHICS=pictures is none of auto, kitty, sixel" "$work/bad_name.err" ||
  fail "no message for a bad ZEP_GRAPHICS: $(cat "$work/bad_name.err")"
echo "ok: --graphics and ZEP_GRAPHICS choose by hand"

# --- inside tmux ------------------------------------------------------------------------------
# With allow-passthrough on, kitty images go through tmux to the terminal
# around it: asked for by hand, or where the environment says the terminal
# is kitty. Paused, the picture is one of the demo's frames; at the end the
# image is deleted.
printf 'set -g allow-passthrough on\nset -g status off\n' >"$work/tmux.conf"
in_tmux() {
  local name=$1
  shift
  TERM=xterm-256color emulate "$name" --as kitty --frames 1 --pause-after 2 \
    --native "$work/native.raw" -- env -u TMUX tmux -L "$socket" -f "$work/tmux.conf" \
    new-session "$* 2>'$work/$name.inner'"
}
in_tmux tmux_kitty "'$zeptool' play --terminal --graphics kitty"
check tmux_kitty "kitty images through tmux" \
  "r['mismatch'] is None and r['pictures'] == 1 and r['kitty'] and r['deleted']"
in_tmux tmux_auto "KITTY_WINDOW_ID=1 '$zep'"
check tmux_auto "kitty found through tmux" "r['mismatch'] is None and r['kitty'] and r['deleted']"
in_tmux tmux_unknown "'$zep'"
check tmux_unknown "half-blocks when the terminal around tmux is unknown" \
  "r['kitty'] is None and r['status'] == 0"
grep -q "zep: inside tmux, whose terminal cannot be asked what it shows: half-blocks" \
  "$work/tmux_unknown.inner" || fail "no line on why: $(cat "$work/tmux_unknown.inner")"
echo "ok: kitty images through tmux where it lets them, else half-blocks and why"

# --- a slow terminal -------------------------------------------------------------------------
# It reads 30 000 bytes a second, a tenth of what the frames would take:
# frames are dropped, not queued. Queued, each picture would be the next
# frame and the pictures would fall further behind the demo the longer it
# ran; dropped, the frames shown run ahead of the pictures' count, by more
# the slower the terminal (so a loaded machine, slower to read, only widens
# the gap).
emulate slow --as kitty --seconds 4 --read-bytes-per-s 30000 --native "$work/native.raw" -- \
  "$zeptool" play --terminal --stats --pacing blend
check slow "pictures are the demo's frames" "r['mismatch'] is None and r['pictures'] >= 3"
stats=$(grep '^zep: terminal ' "$work/slow.err") || fail "no --stats line: $(cat "$work/slow.err")"
made=$(sed -n 's/.* frames=\([0-9]*\) .*/\1/p' <<<"$stats")
dropped=$(sed -n 's/.* dropped=\([0-9]*\) .*/\1/p' <<<"$stats")
[ "$dropped" -gt 0 ] || fail "no frame dropped for the slow terminal: $stats"
check slow "the pictures keep up with the demo's frames ($made made), not one frame each" \
  "r['frames'][-1] >= 2 * r['pictures'] and r['frames'][-1] <= $made"
grep -q 'bytes_per_s=[0-9]' <<<"$stats" || fail "no bytes a second in: $stats"
grep -q "zep: --pacing blend is for the window" "$work/slow.err" ||
  fail "no word that --pacing does not apply: $(cat "$work/slow.err")"
echo "ok: a slow terminal gets frames dropped, not queued"
echo "terminal_graphics: 1 passed, 0 failed"
