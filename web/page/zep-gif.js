// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// An animated GIF of the demo as `zeptool record` writes one by default:
// every second frame (35.04 a second), each lasting until the next in the
// GIF's hundredths of a second so that the delays add up to the length, the
// 16 default colours, looping forever, each frame only the rectangle that
// changed, its unchanged pixels sent as a colour that none of its changed
// pixels has, marked transparent, where there is one (long runs of one
// code: about a third fewer bytes), and the picture's 4:3 shape in the
// screen descriptor.

const PICTURE_WIDTH = 320;
const PICTURE_HEIGHT = 200;
// The demo's frame: 359200 dots of a 25.175 MHz clock.
const FRAME_DOTS = 359200;
const DOT_CLOCK_HZ = 25175000;
const PALETTE = [
  [0x00, 0x00, 0x00], [0x00, 0x00, 0xAA], [0x00, 0xAA, 0x00], [0x00, 0xAA, 0xAA],
  [0xAA, 0x00, 0x00], [0xAA, 0x00, 0xAA], [0xAA, 0x55, 0x00], [0xAA, 0xAA, 0xAA],
  [0x55, 0x55, 0x55], [0x55, 0x55, 0xFF], [0x55, 0xFF, 0x55], [0x55, 0xFF, 0xFF],
  [0xFF, 0x55, 0x55], [0xFF, 0x55, 0xFF], [0xFF, 0xFF, 0x55], [0xFF, 0xFF, 0xFF],
];
const BITS_PER_PIXEL = 4;
const MAX_CODE = 4096;
const MAX_SUB_BLOCK = 255;
// The demo's pixel is 5:6 (wide to tall) on its 4:3 screen.
const PIXEL_ASPECT_WIDTH = 5;
const PIXEL_ASPECT_HEIGHT = 6;

// Hundredths of a second from the start to the start of source frame
// `frame`, rounded.
function centisecondsAt(frame) {
  return Math.floor((frame * FRAME_DOTS * 100 * 2 + DOT_CLOCK_HZ) / (2 * DOT_CLOCK_HZ));
}

// Every second frame is kept, from frame 0.
export const keepsFrame = (frame) => frame % 2 === 0;

// The GIF's LZW coding of colour indices, in sub-blocks.
function lzw(indices) {
  const clear = 1 << BITS_PER_PIXEL;
  const end = clear + 1;
  const out = [];
  let codeSize = BITS_PER_PIXEL + 1;
  let next = end + 1;
  let table = new Map();
  let bits = 0;
  let pending = 0;
  const emit = (code) => {
    pending |= code << bits;
    bits += codeSize;
    while (bits >= 8) {
      out.push(pending & 0xFF);
      pending >>>= 8;
      bits -= 8;
    }
  };
  emit(clear);
  let prefix = indices[0];
  for (let i = 1; i < indices.length; ++i) {
    const key = (prefix << BITS_PER_PIXEL) | indices[i];
    const known = table.get(key);
    if (known !== undefined) {
      prefix = known;
      continue;
    }
    emit(prefix);
    if (next === MAX_CODE) {
      emit(clear);
      table = new Map();
      codeSize = BITS_PER_PIXEL + 1;
      next = end + 1;
    } else {
      if (next >= 1 << codeSize) ++codeSize;
      table.set(key, next++);
    }
    prefix = indices[i];
  }
  emit(prefix);
  emit(end);
  if (bits > 0) out.push(pending & 0xFF);
  const blocks = [];
  for (let at = 0; at < out.length; at += MAX_SUB_BLOCK) {
    const block = out.slice(at, at + MAX_SUB_BLOCK);
    blocks.push(block.length, ...block);
  }
  blocks.push(0);
  return Uint8Array.from(blocks);
}

const word = (value) => [value & 0xFF, value >> 8];

const NO_TRANSPARENCY = -1;
const ALL_COLOURS = (1 << PALETTE.length) - 1;

// The lowest colour that no changed pixel of the rectangle has, or
// NO_TRANSPARENCY when it has all sixteen.
function unusedColour(picture, previous, x0, y0, x1, y1) {
  let used = 0;
  for (let y = y0; y <= y1; ++y) {
    for (let x = x0; x <= x1; ++x) {
      const i = y * PICTURE_WIDTH + x;
      if (picture[i] !== previous[i]) used |= 1 << picture[i];
    }
  }
  if (used === ALL_COLOURS) return NO_TRANSPARENCY;
  let colour = 0;
  while (used & (1 << colour)) ++colour;
  return colour;
}

// `scale`: { across, down }. add(rgba, frame) takes the kept source frames
// in order; finish(frames) ends the GIF after `frames` source frames and
// gives its bytes as a Blob.
export function openGif(scale) {
  const width = PICTURE_WIDTH * scale.across;
  const height = PICTURE_HEIGHT * scale.down;
  const lookup = new Map(PALETTE.map(([r, g, b], index) => [r | (g << 8) | (b << 16), index]));
  const aspect = Math.round((64 * PIXEL_ASPECT_WIDTH * scale.down) / (PIXEL_ASPECT_HEIGHT * scale.across) - 15);
  const parts = [
    new TextEncoder().encode('GIF89a'),
    Uint8Array.from([...word(width), ...word(height), 0x80 | ((BITS_PER_PIXEL - 1) << 4) | (BITS_PER_PIXEL - 1), 0,
                     aspect >= 1 && aspect <= 255 ? aspect : 0, ...PALETTE.flat()]),
    // Loop forever.
    Uint8Array.from([0x21, 0xFF, 11, ...new TextEncoder().encode('NETSCAPE2.0'), 3, 1, 0, 0, 0]),
  ];
  let previous = null;
  let pendingPicture = null;
  let pendingFrame = 0;

  function put(until) {
    const delay = Math.min(centisecondsAt(until) - centisecondsAt(pendingFrame), 0xFFFF);
    // The changed rectangle, in the demo's pixels.
    let x0 = 0;
    let y0 = 0;
    let x1 = PICTURE_WIDTH - 1;
    let y1 = PICTURE_HEIGHT - 1;
    if (previous) {
      x0 = PICTURE_WIDTH;
      y0 = PICTURE_HEIGHT;
      x1 = -1;
      y1 = -1;
      for (let y = 0; y < PICTURE_HEIGHT; ++y) {
        for (let x = 0; x < PICTURE_WIDTH; ++x) {
          const i = y * PICTURE_WIDTH + x;
          if (pendingPicture[i] === previous[i]) continue;
          x0 = Math.min(x0, x);
          x1 = Math.max(x1, x);
          y0 = Math.min(y0, y);
          y1 = Math.max(y1, y);
        }
      }
      if (x1 < 0) x0 = x1 = y0 = y1 = 0;  // unchanged: one pixel, as it was
    }
    const transparent = previous ? unusedColour(pendingPicture, previous, x0, y0, x1, y1) : NO_TRANSPARENCY;
    // Do not dispose; the transparent colour, if any (0xFF when none, as
    // zeptool writes it).
    const flags = 0x04 | (transparent === NO_TRANSPARENCY ? 0 : 0x01);
    parts.push(Uint8Array.from([0x21, 0xF9, 4, flags, ...word(delay), transparent & 0xFF, 0]));
    const w = (x1 - x0 + 1) * scale.across;
    const h = (y1 - y0 + 1) * scale.down;
    parts.push(Uint8Array.from([0x2C, ...word(x0 * scale.across), ...word(y0 * scale.down), ...word(w), ...word(h), 0]));
    const rectangle = new Uint8Array(w * h);
    for (let y = 0; y < h; ++y) {
      const row = (y0 + Math.floor(y / scale.down)) * PICTURE_WIDTH;
      for (let x = 0; x < w; ++x) {
        const i = row + x0 + Math.floor(x / scale.across);
        const unchanged = transparent !== NO_TRANSPARENCY && pendingPicture[i] === previous[i];
        rectangle[y * w + x] = unchanged ? transparent : pendingPicture[i];
      }
    }
    parts.push(Uint8Array.of(BITS_PER_PIXEL), lzw(rectangle));
    previous = pendingPicture;
  }

  return {
    add(rgba, frame) {
      const words = new Uint32Array(rgba.buffer, rgba.byteOffset, PICTURE_WIDTH * PICTURE_HEIGHT);
      const indices = new Uint8Array(words.length);
      for (let i = 0; i < words.length; ++i) indices[i] = lookup.get(words[i] & 0xFFFFFF) ?? 0;
      if (pendingPicture) put(frame);
      pendingPicture = indices;
      pendingFrame = frame;
    },
    finish(frames) {
      if (pendingPicture) put(frames);
      parts.push(Uint8Array.of(0x3B));
      return new Blob(parts, { type: 'image/gif' });
    },
  };
}
