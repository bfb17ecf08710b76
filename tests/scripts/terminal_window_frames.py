#!/usr/bin/python3
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: The zep developers
"""Finds the demo's picture in a capture of a terminal's window and the frame it shows.

usage: terminal_window_frames.py CAPTURE.png NATIVE.raw BACKGROUND [--blocks CELLxCELL]
                                 [--four-three] [--box-only] [--alone] [--frame N]

The picture is the largest block of pixels that are not the window's
BACKGROUND colour (#RRGGBB): the longest run of columns covered a quarter as much as the most covered, then
within them the longest run of rows (so that a scroll bar, a pane border or a
status line beside it is left out). Where the background is one of the
picture's own colours (mlterm's white), --four-three takes the picture's
height as about three quarters of its width, from its first row to the last
mostly covered one there.

As pixels (sixel, kitty), each of its 320x200 source pixels is read at its
centre as the nearest of the 16 colours and compared with every frame of the
raw recording. As half-blocks (--blocks with the cell's size in pixels), each
half cell is read at its centre and compared with the colour zep gives the
source pixels it covers (their mean halfway to the brightest of them, as
the nearest of xterm's 256 colours); these are worked out once for each
frame and kept beside the recording.

Prints "picture WxH at X,Y: frame N, K of M off" for the frame with the fewest
pixels off (or, with --box-only, only where the picture is); with --alone,
any pixel beside the picture that is not the background fails; with --frame N,
a frame other than N having the fewest fails (the recording holds the frames
around the one expected, so that a picture one frame off is told apart);
exits with 0 when that is at most 0.5 % of them, else with 1 (and with 2
when there is no picture at all).
"""
import argparse
import os
import sys

import numpy
from PIL import Image

PALETTE = numpy.array([(0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0),
                       (170, 0, 170), (170, 85, 0), (170, 170, 170), (85, 85, 85),
                       (85, 85, 255), (85, 255, 85), (85, 255, 255), (255, 85, 85),
                       (255, 85, 255), (255, 255, 85), (255, 255, 255)], dtype=numpy.int32)
WIDTH, HEIGHT = 320, 200
MOST_OFF = 0.005
FRAMES_AT_ONCE = 200


def longest_run(flags):
    """The first index and the length of the longest run of True."""
    best, start = (0, 0), None
    for i, flag in enumerate(list(flags) + [False]):
        if flag and start is None:
            start = i
        elif not flag and start is not None:
            if i - start > best[1]:
                best = (start, i - start)
            start = None
    return best


def find_box(rgb, background, four_three):
    covered = numpy.any(rgb != background, axis=2)
    columns = covered.mean(axis=0)
    left, width = longest_run(columns > 0.25 * columns.max()) if columns.max() > 0 else (0, 0)
    if width == 0:
        return None
    rows = covered[:, left:left + width].mean(axis=1)
    if four_three:
        tops = numpy.nonzero(rows > 0.5)[0]
        if len(tops) == 0:
            return None
        # The last row mostly covered near three quarters of the width
        # down (the picture's bottom rows are black): 4:3 as whole pixels.
        top = int(tops[0])
        near = tops[tops <= top + width * 3 // 4 + 2]
        return left, top, width, int(near[-1]) + 1 - top
    top, height = longest_run(rows > 0.5)
    return left, top, width, height


def nearest(colours):
    """The nearest of the 16 colours for each RGB colour of an array."""
    d = ((colours[..., None, :].astype(numpy.int32) - PALETTE) ** 2).sum(axis=-1)
    return d.argmin(axis=-1).astype(numpy.uint8)


def frames(native, at_once=FRAMES_AT_ONCE):
    data = numpy.memmap(native, dtype=numpy.uint8, mode='r')
    count = data.size // (WIDTH * HEIGHT)
    data = data[:count * WIDTH * HEIGHT].reshape(count, HEIGHT, WIDTH)
    for first in range(0, count, at_once):
        yield first, data[first:first + at_once] & 15


LUMA = PALETTE @ numpy.array([2, 5, 1])
# Brightest first; of two alike the lower colour number.
RANK = LUMA * 16 + (15 - numpy.arange(16))
BY_RANK = numpy.zeros(RANK.max() + 1, dtype=numpy.uint8)
BY_RANK[RANK] = numpy.arange(16)
LEVELS = numpy.array([0, 95, 135, 175, 215, 255])
# Off by at most this much in a channel: the same colour.
BLOCK_TOLERANCE = 8


def xterm_256(rgb):
    """zep's nearest of xterm's 256 colours, as the colour xterm shows."""
    v = rgb.astype(numpy.int32)
    level = numpy.where(v < 48, 0, numpy.where(v < 115, 1, (v - 35) // 40))
    cube = LEVELS[level]
    cube_d = ((cube - v) ** 2).sum(axis=-1)
    mean = v.sum(axis=-1) // 3
    grey_index = numpy.where(mean > 238, 23, numpy.maximum(0, (mean - 3) // 10))
    grey = 8 + 10 * grey_index
    grey_d = ((grey[..., None] - v) ** 2).sum(axis=-1)
    return numpy.where((grey_d < cube_d)[..., None], grey[..., None], cube).astype(numpy.uint8)


def block_colours(chunk, x_start, y_start):
    """Each half cell's colour in each frame of `chunk`."""
    n = numpy.diff(numpy.append(y_start, HEIGHT))[:, None] * \
        numpy.diff(numpy.append(x_start, WIDTH))[None, :]
    total = numpy.add.reduceat(numpy.add.reduceat(PALETTE[chunk], x_start, axis=2),
                               y_start, axis=1)
    mean = (total + n[..., None] // 2) // n[..., None]
    rank = numpy.maximum.reduceat(numpy.maximum.reduceat(RANK[chunk], x_start, axis=2),
                                  y_start, axis=1)
    peak = PALETTE[BY_RANK[rank]]
    return xterm_256((mean + peak + 1) // 2)


def share(parts, pixels):
    """The first source pixel of each of `parts` cells (zep's share_pixels)."""
    return numpy.array([max(i * pixels // parts, 0) for i in range(parts)])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('capture')
    ap.add_argument('native')
    ap.add_argument('background')
    ap.add_argument('--blocks', help='half-blocks in cells of WxH pixels')
    ap.add_argument('--four-three', action='store_true', help='the height from the width')
    ap.add_argument('--box-only', action='store_true',
                    help='only find the picture (exit 0), not its frame')
    ap.add_argument('--alone', action='store_true',
                    help='nothing but the background beside the picture (exit 1 otherwise)')
    ap.add_argument('--frame', type=int,
                    help='the frame of the recording the picture must be (exit 1 otherwise)')
    args = ap.parse_args()
    rgb = numpy.asarray(Image.open(args.capture).convert('RGB'))
    background = numpy.array([int(args.background[i:i + 2], 16) for i in (1, 3, 5)])
    box = find_box(rgb, background, args.four_three)
    if box is None or box[2] < 160 or box[3] < 100:
        print('no picture%s' % ('' if box is None else ' (only %dx%d at %d,%d)' %
                                (box[2], box[3], box[0], box[1])))
        return 2
    left, top, w, h = box
    if args.box_only:
        print('picture %dx%d at %d,%d' % (w, h, left, top))
        return 0
    if args.alone:
        # Within a pixel or two of the box is the picture's own edge.
        beside = numpy.any(rgb != background, axis=2)
        beside[max(top - 2, 0):top + h + 2, max(left - 2, 0):left + w + 2] = False
        if beside.any():
            y, x = numpy.argwhere(beside)[0]
            print('picture %dx%d at %d,%d, and %d pixels beside it, the first at %d,%d' %
                  (w, h, left, top, beside.sum(), x, y))
            return 1
    if args.blocks:
        cell_w, cell_h = (float(v) for v in args.blocks.split('x'))
        columns, rows = round(w / cell_w), round(h / cell_h)
        xs = left + ((numpy.arange(columns) + 0.5) * w / columns).astype(int)
        ys = top + ((numpy.arange(2 * rows) + 0.5) * h / (2 * rows)).astype(int)
        x_start, y_start = share(columns, WIDTH), share(2 * rows, HEIGHT)
    else:
        xs = left + (2 * numpy.arange(WIDTH) + 1) * w // (2 * WIDTH)
        ys = top + (2 * numpy.arange(HEIGHT) + 1) * h // (2 * HEIGHT)
    best = (None, len(ys) * len(xs) + 1)
    if args.blocks:
        shown = rgb[ys][:, xs].astype(numpy.int32)
        kept = '%s.%dx%d.npy' % (args.native, columns, rows)
        try:
            expected = numpy.load(kept, mmap_mode='r')
        except OSError:
            expected = numpy.concatenate([block_colours(chunk, x_start, y_start)
                                          for _, chunk in frames(args.native, 20)])
            numpy.save(kept + '.part.npy', expected)
            os.replace(kept + '.part.npy', kept)
        for first in range(0, len(expected), FRAMES_AT_ONCE):
            chunk = expected[first:first + FRAMES_AT_ONCE].astype(numpy.int32)
            off = numpy.any(numpy.abs(chunk - shown) > BLOCK_TOLERANCE, axis=-1)
            counts = off.reshape(len(chunk), -1).sum(axis=1)
            i = int(counts.argmin())
            if counts[i] < best[1]:
                best = (first + i, int(counts[i]))
    else:
        shown = nearest(rgb[ys][:, xs])
        for first, chunk in frames(args.native):
            counts = (chunk != shown).reshape(len(chunk), -1).sum(axis=1)
            i = int(counts.argmin())
            if counts[i] < best[1]:
                best = (first + i, int(counts[i]))
    frame, count = best
    cells = shown.shape[0] * shown.shape[1]
    print('picture %dx%d at %d,%d: frame %d, %d of %d off' % (w, h, left, top, frame, count, cells))
    if args.frame is not None and frame != args.frame:
        return 1
    return 0 if count <= MOST_OFF * cells else 1


if __name__ == '__main__':
    sys.exit(main())
