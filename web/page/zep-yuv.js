// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The demo's picture as the frame a video encoder takes: 320x200 RGBA
// enlarged by whole factors into I420 (Y at every pixel, U and V at every
// 2x2), with BT.709 limited-range colour, the colour space the frame says
// and the file records. Made here, not by the browser from a canvas: each
// engine's own RGB to YUV step has its matrix, and one (Firefox's H.264
// encoder) writes a different one from the one its stream declares, which
// shifts every colour.

import { PICTURE_HEIGHT, PICTURE_WIDTH } from './zep-facts.js';

/** @type {VideoColorSpaceInit} */
export const FRAME_COLOUR_SPACE = { primaries: 'bt709', transfer: 'bt709', matrix: 'bt709', fullRange: false };

// BT.709 luma weights; limited range puts Y in 16..235 and U, V in 16..240.
const KR = 0.2126;
const KB = 0.0722;
const KG = 1 - KR - KB;
const Y_SPAN = 219 / 255;
const C_SPAN = 224 / 255;

/**
 * Makes frames of the picture enlarged `across` x `down` (an even size
 * either way, as the encoders want).
 * @param {number} across
 * @param {number} down
 */
export function i420Maker(across, down) {
  const width = PICTURE_WIDTH * across;
  const height = PICTURE_HEIGHT * down;
  const chromaWidth = width / 2;
  const chromaHeight = height / 2;
  const ySize = width * height;
  const cSize = chromaWidth * chromaHeight;
  const planes = new Uint8Array(ySize + 2 * cSize);
  const sourceY = new Float32Array(PICTURE_WIDTH * PICTURE_HEIGHT);
  const sourceU = new Float32Array(PICTURE_WIDTH * PICTURE_HEIGHT);
  const sourceV = new Float32Array(PICTURE_WIDTH * PICTURE_HEIGHT);
  // The source column and row of each output one.
  const column = Uint16Array.from({ length: width }, (_, x) => Math.floor(x / across));
  const row = Uint16Array.from({ length: height }, (_, y) => Math.floor(y / down));

  return {
    width,
    height,
    /**
     * @param {Uint8Array} rgba the 320x200 picture
     * @param {{ timestamp: number, duration: number }} init VideoFrame's timestamp and duration
     */
    frame(rgba, init) {
      for (let i = 0, p = 0; i < sourceY.length; ++i, p += 4) {
        const r = rgba[p];
        const g = rgba[p + 1];
        const b = rgba[p + 2];
        const luma = KR * r + KG * g + KB * b;
        sourceY[i] = 16 + Y_SPAN * luma;
        sourceU[i] = 128 + (C_SPAN * (b - luma)) / (2 * (1 - KB));
        sourceV[i] = 128 + (C_SPAN * (r - luma)) / (2 * (1 - KR));
      }
      for (let y = 0; y < height; ++y) {
        const from = row[y] * PICTURE_WIDTH;
        const to = y * width;
        for (let x = 0; x < width; ++x) planes[to + x] = Math.round(sourceY[from + column[x]]);
      }
      // Each chroma sample, the mean of the four output pixels it covers.
      for (let cy = 0; cy < chromaHeight; ++cy) {
        const top = row[2 * cy] * PICTURE_WIDTH;
        const bottom = row[2 * cy + 1] * PICTURE_WIDTH;
        const to = cy * chromaWidth;
        for (let cx = 0; cx < chromaWidth; ++cx) {
          const left = column[2 * cx];
          const right = column[2 * cx + 1];
          const u = sourceU[top + left] + sourceU[top + right] + sourceU[bottom + left] + sourceU[bottom + right];
          const v = sourceV[top + left] + sourceV[top + right] + sourceV[bottom + left] + sourceV[bottom + right];
          planes[ySize + to + cx] = Math.round(u / 4);
          planes[ySize + cSize + to + cx] = Math.round(v / 4);
        }
      }
      return new VideoFrame(planes, {
        format: 'I420',
        codedWidth: width,
        codedHeight: height,
        colorSpace: FRAME_COLOUR_SPACE,
        ...init,
      });
    },
  };
}
