#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: The zep developers

"""A pretend terminal for the terminal front end's tests and benchmarks.

Runs a command in a pseudo-terminal of a given size (cells, and pixels where
the terminal would say) and answers its questions as one kind of terminal
would: kitty (kitty graphics), xterm -ti vt340 (sixel), iTerm2 (OSC 1337),
a terminal without images, or one that answers nothing. It keeps what the
program shows -- the kitty image and its edits, the sixel images on a pixel
screen, the iTerm2 images, the half-blocks -- and at each frame's end (the
status report the program asks for, or a pause in its output) reads the
320x200 picture back: every source pixel's centre, as the nearest of the 16
colours. With --native (a raw recording) each picture must be one of the
demo's own frames, in order.

It ends the program with Esc once it has seen --frames pictures (or after
--seconds), checks that the terminal was given back (images deleted, screen
cleared, alternate screen left) and prints one JSON object.
"""
import argparse
import base64
import fcntl
import hashlib
import json
import os
import pty
import re
import select
import struct
import subprocess
import sys
import termios
import time
import zlib

WIDTH, HEIGHT = 320, 200
PALETTE = [(0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170),
           (170, 85, 0), (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85),
           (85, 255, 255), (255, 85, 85), (255, 85, 255), (255, 255, 85), (255, 255, 255)]

ANSWERS = {
    # kind: (DA1, XTVERSION or None, kitty graphics, DECRQM 2026, DECRQM 1070)
    'kitty': ('\x1b[?62;c', 'kitty(0.26.5)', True, 2, 0),
    'sixel': ('\x1b[?63;1;2;4;6;9;15;22;29c', 'XTerm(379)', False, 0, 1),
    'iterm': ('\x1b[?62;22;52c', 'iTerm2 3.5.0', False, 2, 0),
    # attributes 14 and 42 hold a 4 among their digits, and are no sixel
    'plain': ('\x1b[?64;1;14;42c', None, False, 0, 0),
    'silent': None,
}


# The colour index is the low four bits of a raw recording's byte.
LOW_NIBBLE = bytes(b & 15 for b in range(256))
NEAREST = {}


def nearest(rgb):
    found = NEAREST.get(rgb)
    if found is None:
        found = NEAREST[rgb] = nearest_colour(rgb)
    return found


def nearest_colour(rgb):
    r, g, b = rgb
    return min(range(16), key=lambda i: (PALETTE[i][0] - r) ** 2 + (PALETTE[i][1] - g) ** 2 +
               (PALETTE[i][2] - b) ** 2)


class Screen:
    def __init__(self, args):
        self.args = args
        self.cell_w, self.cell_h = args.cell
        self.cursor = (0, 0)  # row, column
        self.kitty = None  # [width, height, bytearray rgb, columns, rows, row, column]
        self.kitty_chunks = None
        # The window's pixels as numbers of the colours in sixel_colours.
        self.screen_w = args.columns * self.cell_w
        self.screen_h = args.rows * self.cell_h
        self.sixel_screen = bytearray(self.screen_w * self.screen_h)
        self.sixel_colours = [(1, 2, 3)]  # 0: nothing drawn
        self.sixel_colour_ids = {}
        self.sixel_registers = {}
        self.sixel_area = None  # x, y, width, height in window pixels
        self.sixel_first = None
        self.sixel_images = 0
        self.iterm_last = None
        self.iterm_images = 0
        self.iterm_cells = None
        self.blocks = 0
        self.sextants = 0
        self.deleted = False
        self.cleared_at_end = False
        self.bytes = 0

    # --- kitty ---------------------------------------------------------------
    def kitty_command(self, body):
        head, _, payload = body.partition(';')
        keys = dict(kv.split('=', 1) for kv in head.split(',') if '=' in kv)
        if keys.get('a') == 'q':
            return
        if keys.get('a') == 'd':
            self.deleted = True
            return
        if self.kitty_chunks is None:
            self.kitty_chunks = (keys, [])
        elif self.kitty_chunks[0].get('a') == 'f':
            # kitty 0.26 reads a follow-on chunk of an edit without the
            # edit's keys as an edit of its own.
            first = self.kitty_chunks[0]
            assert all(keys.get(k) == first.get(k) for k in 'afixysv'), \
                'a follow-on chunk of a frame edit without its keys: %s' % head
        self.kitty_chunks[1].append(payload)
        if keys.get('m', '0') == '1':
            return
        first, parts = self.kitty_chunks
        self.kitty_chunks = None
        data = base64.b64decode(''.join(parts))
        if first.get('o') == 'z':
            data = zlib.decompress(data)
        w, h = int(first['s']), int(first['v'])
        assert len(data) == w * h * 3, 'kitty payload size'
        if first.get('a') == 'T':
            self.kitty = [w, h, bytearray(data), int(first['c']), int(first['r'])] + list(self.cursor)
        elif first.get('a') == 'f':
            assert self.kitty is not None, 'an edit before the image'
            x0, y0 = int(first['x']), int(first['y'])
            iw = self.kitty[0]
            for y in range(h):
                start = ((y0 + y) * iw + x0) * 3
                self.kitty[2][start:start + w * 3] = data[y * w * 3:(y + 1) * w * 3]

    def kitty_picture(self):
        w, h, rgb = self.kitty[0], self.kitty[1], self.kitty[2]
        out = bytearray(WIDTH * HEIGHT)
        for y in range(HEIGHT):
            sy = (2 * y + 1) * h // (2 * HEIGHT)
            for x in range(WIDTH):
                sx = (2 * x + 1) * w // (2 * WIDTH)
                i = (sy * w + sx) * 3
                out[y * WIDTH + x] = nearest(tuple(rgb[i:i + 3]))
        return bytes(out)

    # --- sixel ---------------------------------------------------------------
    def sixel(self, body):
        if self.sixel_first is None:
            self.sixel_first = body
        self.sixel_images += 1
        q = body.index('q')
        data = body[q + 1:]
        ox = self.cursor[1] * self.cell_w
        oy = self.cursor[0] * self.cell_h
        m = re.match(r'"(\d+);(\d+);(\d+);(\d+)', data)
        p2 = (body[:q].split(';') + ['0', '0'])[1]
        if m:
            data = data[m.end():]
            iw, ih = int(m.group(3)), int(m.group(4))
            if p2 != '1':
                # The area is filled with register 0 first.
                self.sixel_fill(ox, oy, iw, ih)
            if self.sixel_area is None or (iw >= self.sixel_area[2] and ih >= self.sixel_area[3]):
                self.sixel_area = (ox, oy, iw, ih)
        x = y = 0
        colour = 0
        i = 0
        screen = self.sixel_screen
        registers = self.sixel_registers
        sw, sh = self.screen_w, self.screen_h
        cid = 0
        while i < len(data):
            c = data[i]
            if c == '#':
                m = re.compile(r'#(\d+)(;2;(\d+);(\d+);(\d+))?').match(data, i)
                colour = int(m.group(1))
                if m.group(2):
                    registers[colour] = tuple(round(int(m.group(k)) * 255 / 100) for k in (3, 4, 5))
                rgb = registers.get(colour, (1, 2, 3))
                cid = self.sixel_colour_ids.get(rgb)
                if cid is None:
                    cid = self.sixel_colour_ids[rgb] = len(self.sixel_colours)
                    self.sixel_colours.append(rgb)
                i = m.end()
                continue
            if c == '$':
                x = 0
            elif c == '-':
                x = 0
                y += 6
            elif c == '!' or '?' <= c <= '~':
                count = 1
                if c == '!':
                    m = re.compile(r'!(\d+)(.)').match(data, i)
                    count = int(m.group(1))
                    c = m.group(2)
                    i = m.end() - 1
                bits = ord(c) - 63
                if bits:
                    run = bytes([cid]) * count
                    for k in range(6):
                        py = oy + y + k
                        if bits >> k & 1 and py < sh:
                            start = py * sw + ox + x
                            screen[start:start + count] = run
                x += count
            i += 1

    def sixel_fill(self, ox, oy, w, h):
        rgb = self.sixel_registers.get(0, (0, 0, 0))
        cid = self.sixel_colour_ids.get(rgb)
        if cid is None:
            cid = self.sixel_colour_ids[rgb] = len(self.sixel_colours)
            self.sixel_colours.append(rgb)
        for y in range(oy, min(oy + h, self.screen_h)):
            start = y * self.screen_w + ox
            self.sixel_screen[start:start + w] = bytes([cid]) * w

    def sixel_picture(self):
        ax, ay, aw, ah = self.sixel_area
        out = bytearray(WIDTH * HEIGHT)
        for y in range(HEIGHT):
            py = ay + (2 * y + 1) * ah // (2 * HEIGHT)
            for x in range(WIDTH):
                px = ax + (2 * x + 1) * aw // (2 * WIDTH)
                out[y * WIDTH + x] = nearest(
                    self.sixel_colours[self.sixel_screen[py * self.screen_w + px]])
        return bytes(out)

    # --- iTerm2 --------------------------------------------------------------
    def osc(self, body):
        if not body.startswith('1337;File='):
            return
        head, _, payload = body.partition(':')
        keys = dict(kv.split('=', 1) for kv in head[len('1337;File='):].split(';'))
        png = base64.b64decode(payload)
        assert int(keys['size']) == len(png), 'iTerm2 size'
        self.iterm_last = png
        self.iterm_cells = (int(keys['width']), int(keys['height']))
        self.iterm_images += 1

    def iterm_picture(self):
        rgb = subprocess.run(['convert', 'png:-', '-depth', '8', 'rgb:-'], input=self.iterm_last,
                             capture_output=True, check=True).stdout
        assert len(rgb) == WIDTH * HEIGHT * 3, 'the iTerm2 image is not 320x200'
        return bytes(nearest(tuple(rgb[i * 3:i * 3 + 3])) for i in range(WIDTH * HEIGHT))

    def picture(self):
        if self.kitty is not None:
            return self.kitty_picture()
        if self.sixel_area is not None:
            return self.sixel_picture()
        if self.iterm_last is not None:
            return self.iterm_picture()
        return None


class Parser:
    """Splits the program's output into text and escape sequences."""

    def __init__(self):
        self.buffer = b''

    def feed(self, data):
        self.buffer += data
        events = []
        text = bytearray()
        i = 0
        b = self.buffer
        while i < len(b):
            if b[i] != 0x1b:
                text.append(b[i])
                i += 1
                continue
            if i + 1 >= len(b):
                break
            kind = b[i + 1:i + 2]
            if kind == b'[':
                m = re.compile(rb'\x1b\[([0-9;?>$ ]*)([@-~])').match(b, i)
                if not m:
                    if len(b) - i > 64:
                        raise AssertionError('bad CSI at %r' % b[i:i + 20])
                    break
                if text:
                    events.append(('text', bytes(text)))
                    text = bytearray()
                events.append(('csi', m.group(1).decode(), m.group(2).decode()))
                i = m.end()
            elif kind in (b'_', b'P', b']'):
                end = b.find(b'\x1b\\', i + 2)
                bel = b.find(b'\x07', i + 2) if kind == b']' else -1
                if bel != -1 and (end == -1 or bel < end):
                    end, length = bel, 1
                else:
                    length = 2
                if end == -1:
                    break
                if text:
                    events.append(('text', bytes(text)))
                    text = bytearray()
                events.append((kind.decode(), b[i + 2:end].decode('latin-1')))
                i = end + length
            else:
                events.append(('esc', kind.decode('latin-1')))
                i += 2
        if text:
            events.append(('text', bytes(text)))
        self.buffer = b[i:]
        return events


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--as', dest='kind', choices=sorted(ANSWERS), required=True)
    ap.add_argument('--size', default='80x25', help='columns x rows')
    ap.add_argument('--cell', default='8x16', help='a cell in pixels')
    ap.add_argument('--no-pixels', action='store_true', help='TIOCGWINSZ gives no pixel size')
    ap.add_argument('--cell-answer', help='answer CSI 16 t with CSI THIS t, e.g. 6;1700035173;352')
    ap.add_argument('--frames', type=int, default=20, help='pictures to read back, then Esc')
    ap.add_argument('--seconds', type=float, default=0, help='or end after this long')
    ap.add_argument('--native', help='the demo\'s frames as a raw recording')
    ap.add_argument('--read-bytes-per-s', type=float, default=0, help='read this slowly')
    ap.add_argument('--no-readback', action='store_true',
                    help='only answer, keep nothing (to measure the program, not this)')
    ap.add_argument('--sixel-out', help='write the first sixel image here')
    ap.add_argument('--sixel-max', help='the largest sixel image, WxH, said to XTSMGRAPHICS '
                    '(as xterm says; default: said to be none)')
    ap.add_argument('--timeout', type=float, default=120)
    ap.add_argument('--keys', default='', help='typed once the first picture is read back')
    ap.add_argument('--pause-after', type=float, default=0,
                    help='press F9 after this many seconds (a program whose frames it cannot '
                    'tell apart is read back once paused); F9 again before Esc')
    ap.add_argument('command', nargs=argparse.REMAINDER)
    args = ap.parse_args()
    args.cell = tuple(int(v) for v in args.cell.split('x'))
    columns, rows = (int(v) for v in args.size.split('x'))
    args.columns, args.rows = columns, rows
    command = args.command[1:] if args.command[:1] == ['--'] else args.command

    native = {}
    if args.native:
        with open(args.native, 'rb') as f:
            n = 0
            while True:
                frame = f.read(WIDTH * HEIGHT)
                if len(frame) < WIDTH * HEIGHT:
                    break
                native.setdefault(hashlib.sha1(frame.translate(LOW_NIBBLE)).digest(), n)
                n += 1

    stderr_path = os.environ.get('ZEP_EMULATOR_STDERR', '/dev/null')
    pid, fd = pty.fork()
    if pid == 0:
        err = os.open(stderr_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC)
        os.dup2(err, 2)
        os.execvp(command[0], command)
    xpixel = 0 if args.no_pixels else columns * args.cell[0]
    ypixel = 0 if args.no_pixels else rows * args.cell[1]
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack('HHHH', rows, columns, xpixel, ypixel))

    screen = Screen(args)
    parser = Parser()
    answers = ANSWERS[args.kind]
    result = {'kind': args.kind, 'pictures': 0, 'frames': [], 'mismatch': None,
              'first_answer_s': None, 'status_requests': 0, 'synchronized': 0}
    start = time.monotonic()
    end_sent = False
    paused = False
    ended = False
    alternate = False
    left_alternate = False
    last_output = start
    frame_open = False
    tail = b''

    def answer(text):
        os.write(fd, text.encode())

    def end_frame():
        nonlocal frame_open
        frame_open = False
        if end_sent or args.no_readback:
            return
        picture = screen.picture()
        if picture is None:
            return
        result['pictures'] += 1
        if native:
            number = native.get(hashlib.sha1(picture).digest())
            if number is None:
                if result['mismatch'] is None:
                    result['mismatch'] = 'picture %d is none of the demo\'s frames' % result['pictures']
                    with open(os.environ.get('ZEP_EMULATOR_BAD', os.devnull), 'wb') as f:
                        f.write(picture)
            else:
                if result['frames'] and number < result['frames'][-1] and result['mismatch'] is None:
                    result['mismatch'] = 'frame %d after frame %d' % (number, result['frames'][-1])
                result['frames'].append(number)

    status = None
    while True:
        now = time.monotonic()
        if now - start > args.timeout:
            os.kill(pid, 9)
            result['mismatch'] = result['mismatch'] or 'timed out'
            break
        if args.keys and result['pictures'] > 0:
            os.write(fd, args.keys.encode())
            args.keys = ''
        if args.pause_after and not paused and now - start >= args.pause_after:
            os.write(fd, b'\x1b[20~')
            paused = True
        want_end = (result['pictures'] >= args.frames if not args.seconds
                    else now - start >= args.seconds)
        if want_end and not end_sent and alternate:
            if paused:
                os.write(fd, b'\x1b[20~')  # a paused demo keeps its keys waiting
            os.write(fd, b'\x1b')
            end_sent = True
            result['seconds'] = now - start
        try:
            ready, _, _ = select.select([fd], [], [], 0.05)
        except InterruptedError:
            continue
        if not ready:
            if frame_open and screen.picture() is not None and now - last_output > 0.2:
                end_frame()  # a program that asks no status reports
            continue
        room = 65536
        if args.read_bytes_per_s:
            # Read no faster than the given rate.
            due = screen.bytes / args.read_bytes_per_s - (now - start)
            if due > 0:
                time.sleep(min(due, 0.05))
                continue
            room = max(256, int(args.read_bytes_per_s / 100))
        try:
            data = os.read(fd, room)
        except OSError:
            data = b''
        if not data:
            break
        screen.bytes += len(data)
        last_output = time.monotonic()
        tail = (tail + data)[-4096:]
        for event in parser.feed(data):
            kind = event[0]
            if kind == 'csi':
                params, final = event[1], event[2]
                if final == 'c' and params == '' and answers is not None:
                    result['first_answer_s'] = time.monotonic() - start
                    answer(answers[0])
                elif final == 'q' and params == '>0' and answers is not None and answers[1]:
                    answer('\x1bP>|%s\x1b\\' % answers[1])
                elif final == 't' and params == '14' and answers is not None:
                    answer('\x1b[4;%d;%dt' % (rows * args.cell[1], columns * args.cell[0]))
                elif final == 't' and params == '16' and answers is not None:
                    if args.cell_answer:
                        answer('\x1b[%st' % args.cell_answer)
                    else:
                        answer('\x1b[6;%d;%dt' % (args.cell[1], args.cell[0]))
                elif final == 'p' and params == '?2026$' and answers is not None:
                    answer('\x1b[?2026;%d$y' % answers[3])
                elif final == 'p' and params == '?1070$' and answers is not None:
                    answer('\x1b[?1070;%d$y' % answers[4])
                elif final == 'S' and params == '?2;4;0' and answers is not None and args.sixel_max:
                    answer('\x1b[?2;0;%s;%sS' % tuple(args.sixel_max.split('x')))
                elif final == 'n' and params == '5':
                    result['status_requests'] += 1
                    end_frame()
                    if answers is not None:
                        answer('\x1b[0n')
                elif final == 'H':
                    parts = (params.split(';') + ['1', '1'])[:2]
                    screen.cursor = (int(parts[0] or 1) - 1, int(parts[1] or 1) - 1)
                    frame_open = True
                elif final == 'h' and params == '?2026':
                    result['synchronized'] += 1
                elif final == 'h' and params == '?1049':
                    alternate = True
                elif final == 'l' and params == '?1049':
                    alternate = False
                    left_alternate = True
                elif final == 'J' and params == '2' and end_sent:
                    screen.cleared_at_end = True
            elif kind == '_':
                if event[1].startswith('G'):
                    if 'a=q' in event[1] and answers is not None and answers[2]:
                        answer('\x1b_Gi=31;OK\x1b\\')
                    if not args.no_readback:
                        screen.kitty_command(event[1][1:])
                    frame_open = True
            elif kind == 'P':
                if 'q' in event[1][:12] and not event[1].startswith('>'):
                    if not args.no_readback:
                        screen.sixel(event[1])
                    frame_open = True
            elif kind == ']':
                if not args.no_readback:
                    screen.osc(event[1])
                frame_open = True
            elif kind == 'text':
                text = event[1].decode('utf-8', 'replace')
                screen.blocks += text.count('\u2580')
                screen.sextants += sum(1 for ch in text if 0x1FB00 <= ord(ch) <= 0x1FB3B)
                # Cells of a picture: it counts as one, read back no further.
                if (screen.blocks > 200 or screen.sextants > 200) and \
                        result.get('first_cells_s') is None:
                    result['first_cells_s'] = time.monotonic() - start
                    result['pictures'] = max(result['pictures'], args.frames)
    _, status = os.waitpid(pid, 0)
    result['status'] = os.waitstatus_to_exitcode(status)
    result['bytes'] = screen.bytes
    result['blocks'] = screen.blocks
    result['sextants'] = screen.sextants
    result['sixel_images'] = screen.sixel_images
    result['iterm_images'] = screen.iterm_images
    result['kitty'] = None if screen.kitty is None else {
        'width': screen.kitty[0], 'height': screen.kitty[1], 'columns': screen.kitty[3],
        'rows': screen.kitty[4], 'row': screen.kitty[5], 'column': screen.kitty[6]}
    result['sixel_area'] = screen.sixel_area
    result['iterm_cells'] = screen.iterm_cells
    result['deleted'] = screen.deleted
    result['cleared_at_end'] = screen.cleared_at_end
    result['left_alternate'] = left_alternate and not alternate
    result['tail'] = tail[-200:].decode('latin-1')
    if args.sixel_out and screen.sixel_first is not None:
        with open(args.sixel_out, 'w', encoding='latin-1') as f:
            f.write('\x1bP' + screen.sixel_first + '\x1b\\')
    print(json.dumps(result))


if __name__ == '__main__':
    main()
