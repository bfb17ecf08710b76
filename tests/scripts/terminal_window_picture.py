#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: The zep developers

"""Finds the demo's picture in a terminal window's pixels and names its frame.

usage: terminal_window_picture.py WINDOW.rgb WIDTH HEIGHT BACKGROUND NATIVE.raw

The picture is the box of the pixels that are not the window's background
colour; each of its 320x200 source pixels is read at its centre as the
nearest of the 16 colours. Prints "picture WxH at X,Y: frame N" when that is
frame N of the raw recording, else says what it saw and exits with 1.
"""
import hashlib
import sys

PALETTE = [(0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170),
           (170, 85, 0), (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85),
           (85, 255, 255), (255, 85, 85), (255, 85, 255), (255, 255, 85), (255, 255, 255)]


# The colour index is the low four bits of a raw recording's byte.
LOW_NIBBLE = bytes(b & 15 for b in range(256))


def main():
    path, width, height, background, native = sys.argv[1:6]
    width, height = int(width), int(height)
    rgb = open(path, 'rb').read()
    bg = bytes(int(background[i:i + 2], 16) for i in (1, 3, 5))
    xs, ys = [], []
    for y in range(height):
        row = rgb[y * width * 3:(y + 1) * width * 3]
        first = next((x for x in range(width) if row[x * 3:x * 3 + 3] != bg), None)
        if first is None:
            continue
        last = next(x for x in range(width - 1, -1, -1) if row[x * 3:x * 3 + 3] != bg)
        xs += [first, last]
        ys.append(y)
    if not ys:
        print('nothing but the background')
        return 1
    left, right, top, bottom = min(xs), max(xs), min(ys), max(ys)
    w, h = right - left + 1, bottom - top + 1
    if w < 320 or h < 200:
        print('only %dx%d of something' % (w, h))
        return 1
    cache = {}
    picture = bytearray(320 * 200)
    for y in range(200):
        py = top + (2 * y + 1) * h // 400
        for x in range(320):
            px = left + (2 * x + 1) * w // 640
            c = rgb[(py * width + px) * 3:(py * width + px) * 3 + 3]
            if c not in cache:
                cache[c] = min(range(16), key=lambda i: sum((PALETTE[i][k] - c[k]) ** 2
                                                            for k in range(3)))
            picture[y * 320 + x] = cache[c]
    digest = hashlib.sha1(picture).digest()
    with open(native, 'rb') as f:
        n = 0
        while True:
            frame = f.read(64000)
            if len(frame) < 64000:
                break
            if hashlib.sha1(frame.translate(LOW_NIBBLE)).digest() == digest:
                print('picture %dx%d at %d,%d: frame %d' % (w, h, left, top, n))
                return 0
            n += 1
    print('a %dx%d picture at %d,%d, none of the demo\'s frames' % (w, h, left, top))
    return 1


if __name__ == '__main__':
    sys.exit(main())
