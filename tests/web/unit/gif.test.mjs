// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The page's GIF: its timing (each kept frame lasts until the next, in
// hundredths of a second rounded from the demo's exact clock, so that the
// delays add up to the length) and the blocks it writes for a few frames.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { pageModule } from './page_modules.mjs';

const { centisecondsAt, keepsFrame, openGif } = await pageModule('zep-gif.js');
const { DOT_CLOCK_HZ, FRAME_DOTS, PALETTE, PICTURE_HEIGHT, PICTURE_WIDTH } = await pageModule('zep-facts.js');

// Hundredths of a second at the start of `frame`, rounded half up, in exact
// whole numbers.
function exactCentiseconds(frame) {
  const dots = BigInt(frame) * BigInt(FRAME_DOTS) * 100n;
  const clock = BigInt(DOT_CLOCK_HZ);
  return Number((2n * dots + clock) / (2n * clock));
}

test('each frame starts at its time rounded to a hundredth, to the longest export', () => {
  for (const frame of [0, 1, 2, 3, 7, 70, 71, 2100, 35043, 699999, 700000]) {
    assert.equal(centisecondsAt(frame), exactCentiseconds(frame), `frame ${frame}`);
  }
  // 2100 frames are 29.96 s.
  assert.equal(centisecondsAt(2100), 2996);
});

test('every second frame is kept, from frame 0', () => {
  assert.deepEqual(
    [0, 1, 2, 3, 4, 101].map((frame) => keepsFrame(frame)),
    [true, false, true, false, true, false],
  );
});

// The blocks of a GIF: its screen, and each frame's delay, rectangle and
// transparent colour.
function readGif(bytes) {
  const word = (at) => bytes[at] | (bytes[at + 1] << 8);
  assert.equal(new TextDecoder().decode(bytes.subarray(0, 6)), 'GIF89a');
  const screen = { width: word(6), height: word(8), aspect: bytes[12] };
  let at = 13 + 3 * 16;
  const frames = [];
  let control = null;
  for (;;) {
    const kind = bytes[at];
    if (kind === 0x3b) break;
    if (kind === 0x21 && bytes[at + 1] === 0xf9) {
      control = { delay: word(at + 4), transparent: bytes[at + 3] & 1 ? bytes[at + 6] : null };
      at += 8;
    } else if (kind === 0x21) {
      at += 2;
      while (bytes[at] !== 0) at += bytes[at] + 1;
      at += 1;
    } else if (kind === 0x2c) {
      frames.push({ ...control, x: word(at + 1), y: word(at + 3), width: word(at + 5), height: word(at + 7) });
      at += 11; // the descriptor and the LZW minimum code size
      while (bytes[at] !== 0) at += bytes[at] + 1;
      at += 1;
    } else {
      assert.fail(`an unknown block 0x${kind.toString(16)} at ${at}`);
    }
  }
  assert.equal(at, bytes.length - 1, 'bytes after the trailer');
  return { screen, palette: Array.from(bytes.subarray(13, 13 + 48)), frames };
}

function picture(colourAt) {
  const rgba = new Uint8Array(PICTURE_WIDTH * PICTURE_HEIGHT * 4);
  for (let i = 0; i < PICTURE_WIDTH * PICTURE_HEIGHT; ++i) {
    const [r, g, b] = PALETTE[colourAt(i % PICTURE_WIDTH, Math.floor(i / PICTURE_WIDTH))];
    rgba.set([r, g, b, 255], i * 4);
  }
  return rgba;
}

test('a GIF of a few frames: the whole first, then only what changed, the delays adding up', async () => {
  const scale = { across: 2, down: 3 };
  const gif = openGif(scale);
  const white = picture(() => 15);
  // A rectangle of colours 0-2 and 4 on white: 3 is the lowest that none of
  // its changed pixels has, and stands for the unchanged ones.
  const patch = picture((x, y) => (x >= 10 && x < 20 && y >= 5 && y < 7 ? [0, 1, 2, 4][x % 4] : 15));
  gif.add(white, 0);
  gif.add(patch, 2);
  gif.add(patch, 4);
  const bytes = new Uint8Array(await gif.finish(6).arrayBuffer());
  const read = readGif(bytes);
  assert.deepEqual(read.screen, { width: 640, height: 600, aspect: Math.round((64 * 5 * 3) / (6 * 2) - 15) });
  assert.deepEqual(read.palette, PALETTE.flat());
  assert.deepEqual(read.frames, [
    { delay: centisecondsAt(2), transparent: null, x: 0, y: 0, width: 640, height: 600 },
    { delay: centisecondsAt(4) - centisecondsAt(2), transparent: 3, x: 20, y: 15, width: 20, height: 6 },
    { delay: centisecondsAt(6) - centisecondsAt(4), transparent: 0, x: 0, y: 0, width: 2, height: 3 },
  ]);
  const total = read.frames.reduce((sum, frame) => sum + frame.delay, 0);
  assert.equal(total, centisecondsAt(6));
});
