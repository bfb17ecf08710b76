// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// Videos the page exports, read back with Debian's ffprobe and ffmpeg and
// held against the native recorder's frames: the stream's facts, and the
// PSNR of each decoded frame against the recorded one.
import { spawn } from 'node:child_process';

import { PALETTE, PICTURE_BYTES, PICTURE_HEIGHT, PICTURE_WIDTH, run } from './web_support.mjs';

// Codec, size, display aspect, rates and the number of frames of a video's
// first stream.
export function probe(file) {
  const result = run('ffprobe', [
    '-v',
    'error',
    '-count_frames',
    '-select_streams',
    'v:0',
    '-show_entries',
    'stream=codec_name,width,height,display_aspect_ratio,r_frame_rate,avg_frame_rate,nb_read_frames',
    '-of',
    'json',
    file,
  ]);
  if (result.status !== 0) throw new Error(`ffprobe ${file}: ${result.stderr.toString().trim()}`);
  return JSON.parse(result.stdout.toString()).streams[0];
}

export const rate = (fraction) => {
  const [n, d] = fraction.split('/').map(Number);
  return n / d;
};

// Each frame of a video of the demo enlarged 2x2, decoded to RGB and
// taken back to 320x200 (each 2x2 block averaged), handed to `onFrame` in
// order; resolves with the number of frames. The colour samples are taken
// to the pixels unfiltered (neighbor), as each block has its own.
export function decodeFrames(file, onFrame) {
  return new Promise((resolve, reject) => {
    const child = spawn(
      'ffmpeg',
      [
        '-v',
        'error',
        '-i',
        file,
        '-sws_flags',
        'neighbor+accurate_rnd+full_chroma_int',
        '-pix_fmt',
        'rgb24',
        '-f',
        'rawvideo',
        '-',
      ],
      { stdio: ['ignore', 'pipe', 'pipe'] },
    );
    const frameBytes = PICTURE_BYTES * 4 * 3;
    const rowBytes = PICTURE_WIDTH * 2 * 3;
    let pending = Buffer.alloc(0);
    let frames = 0;
    let errors = '';
    const reduce = (large) => {
      const small = Buffer.alloc(PICTURE_BYTES * 3);
      for (let y = 0; y < PICTURE_HEIGHT; ++y) {
        for (let x = 0; x < PICTURE_WIDTH; ++x) {
          const top = 2 * y * rowBytes + 6 * x;
          for (let k = 0; k < 3; ++k) {
            const sum = large[top + k] + large[top + 3 + k] + large[top + rowBytes + k] + large[top + rowBytes + 3 + k];
            small[3 * (y * PICTURE_WIDTH + x) + k] = Math.round(sum / 4);
          }
        }
      }
      return small;
    };
    child.stdout.on('data', (chunk) => {
      pending = Buffer.concat([pending, chunk]);
      while (pending.length >= frameBytes) {
        onFrame(reduce(pending.subarray(0, frameBytes)), frames++);
        pending = pending.subarray(frameBytes);
      }
    });
    child.stderr.on('data', (chunk) => {
      errors += chunk;
    });
    child.on('error', reject);
    child.on('exit', (code) => (code === 0 ? resolve(frames) : reject(new Error(`ffmpeg: ${errors.trim()}`))));
  });
}

export function psnr(rgb, reference) {
  let squares = 0;
  for (let i = 0; i < rgb.length; ++i) {
    const d = rgb[i] - reference[i];
    squares += d * d;
  }
  const mse = squares / rgb.length;
  return mse === 0 ? 99 : 10 * Math.log10((255 * 255) / mse);
}

export function indicesToRgb(indices) {
  const rgb = Buffer.alloc(indices.length * 3);
  for (let i = 0; i < indices.length; ++i) {
    const [r, g, b] = PALETTE[indices[i]];
    rgb[3 * i] = r;
    rgb[3 * i + 1] = g;
    rgb[3 * i + 2] = b;
  }
  return rgb;
}

// Mean and lowest PSNR of a video's frames against `referenceFrame(index)` (RGB).
export async function comparedPsnr(file, referenceFrame) {
  let sum = 0;
  let lowest = Infinity;
  const frames = await decodeFrames(file, (rgb, index) => {
    const value = psnr(rgb, referenceFrame(index));
    sum += value;
    lowest = Math.min(lowest, value);
  });
  return { frames, mean: sum / frames, lowest };
}
