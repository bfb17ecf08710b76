// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The picture on the page, drawn as the window draws it: the demo's 320x200
// enlarged by whole factors with nearest sampling, then brought to exactly
// 4:3 at the size that fits with linear filtering (the window's
// picture::SharpScaler and picture::fit_picture), letterboxed. The "crisp"
// choice takes whole factors only, at the cost of the exact shape. The
// canvas holds the picture in device pixels, so the browser's own scaling
// never touches it.

import { PICTURE_HEIGHT, PICTURE_WIDTH } from './zep-facts.js';

const ASPECT_WIDTH = 4;
const ASPECT_HEIGHT = 3;
// The demo's screen is 4:3: each pixel 1.2 times as tall as it is wide.
const PIXEL_ASPECT = (ASPECT_HEIGHT / ASPECT_WIDTH) * (PICTURE_WIDTH / PICTURE_HEIGHT);
// Crisp: whole factors within this of 4:3 are taken before square pixels.
const CRISP_ASPECT_TOLERANCE = 0.12;

// As fit_picture: 4:3, as large as fits, centred, in whole device pixels.
function sharpArea(width, height) {
  let areaWidth = width;
  let areaHeight = height;
  if (areaWidth * ASPECT_HEIGHT > areaHeight * ASPECT_WIDTH) {
    areaWidth = Math.floor((areaHeight * ASPECT_WIDTH) / ASPECT_HEIGHT);
  } else {
    areaHeight = Math.floor((areaWidth * ASPECT_HEIGHT) / ASPECT_WIDTH);
  }
  return {
    x: Math.floor((width - areaWidth) / 2),
    y: Math.floor((height - areaHeight) / 2),
    width: areaWidth,
    height: areaHeight,
    // The whole factors of the nearest step, as the window's scaler takes them.
    across: Math.max(1, Math.floor(areaWidth / PICTURE_WIDTH)),
    down: Math.max(1, Math.floor(areaHeight / PICTURE_HEIGHT)),
  };
}

// Whole factors (across, down) for the largest picture that fits: within
// CRISP_ASPECT_TOLERANCE of 4:3 if any, else with square pixels; null when
// even one device pixel a pixel does not fit.
function crispArea(width, height) {
  const maxAcross = Math.floor(width / PICTURE_WIDTH);
  const maxDown = Math.floor(height / PICTURE_HEIGHT);
  let best = null;
  for (let down = 1; down <= maxDown; ++down) {
    for (let across = 1; across <= maxAcross; ++across) {
      const error = Math.abs(down / across / PIXEL_ASPECT - 1);
      if (error > CRISP_ASPECT_TOLERANCE) continue;
      const area = across * down;
      if (!best || area > best.area || (area === best.area && error < best.error)) {
        best = { across, down, area, error };
      }
    }
  }
  if (!best) {
    const square = Math.min(maxAcross, maxDown);
    if (square < 1) return null;
    best = { across: square, down: square };
  }
  const areaWidth = PICTURE_WIDTH * best.across;
  const areaHeight = PICTURE_HEIGHT * best.down;
  return {
    x: Math.floor((width - areaWidth) / 2),
    y: Math.floor((height - areaHeight) / 2),
    width: areaWidth,
    height: areaHeight,
    across: best.across,
    down: best.down,
  };
}

// Where the picture lies in a box of `width` x `height` device pixels. Crisp
// falls back to sharp where not even one device pixel a pixel fits.
export function pictureArea(width, height, crisp) {
  const area = crisp ? crispArea(width, height) : null;
  return area ? { ...area, crisp: true } : { ...sharpArea(width, height), crisp: false };
}

export class Screen {
  constructor(canvas) {
    this.canvas = canvas;
    this.context = canvas.getContext('2d', { alpha: false });
    // The demo's own picture, and the whole-factor enlargement of it.
    this.source = document.createElement('canvas');
    this.source.width = PICTURE_WIDTH;
    this.source.height = PICTURE_HEIGHT;
    this.sourceContext = this.source.getContext('2d', { alpha: false });
    this.enlarged = document.createElement('canvas');
    this.enlargedContext = null;
    this.area = null;
    this.crisp = false;
    this.picture = null;
  }

  // The box the picture is to fill, in device pixels and in CSS pixels
  // (its device-pixel ratio).
  fit(deviceWidth, deviceHeight, ratio, crisp) {
    const area = pictureArea(Math.max(deviceWidth, 1), Math.max(deviceHeight, 1), crisp);
    this.area = { ...area, ratio };
    this.crisp = crisp;
    const style = this.canvas.style;
    style.left = `${area.x / ratio}px`;
    style.top = `${area.y / ratio}px`;
    style.width = `${area.width / ratio}px`;
    style.height = `${area.height / ratio}px`;
    if (this.canvas.width !== area.width || this.canvas.height !== area.height) {
      this.canvas.width = area.width;
      this.canvas.height = area.height;
    }
    const enlargedWidth = PICTURE_WIDTH * area.across;
    const enlargedHeight = PICTURE_HEIGHT * area.down;
    if (this.enlarged.width !== enlargedWidth || this.enlarged.height !== enlargedHeight || !this.enlargedContext) {
      this.enlarged.width = enlargedWidth;
      this.enlarged.height = enlargedHeight;
      this.enlargedContext = this.enlarged.getContext('2d', { alpha: false });
    }
    this.redraw();
  }

  // Shows a 320x200 ImageData (null: the screen is black).
  show(picture) {
    this.picture = picture;
    if (picture) {
      this.sourceContext.putImageData(picture, 0, 0);
    } else {
      this.sourceContext.fillStyle = '#000';
      this.sourceContext.fillRect(0, 0, PICTURE_WIDTH, PICTURE_HEIGHT);
    }
    this.redraw();
  }

  redraw() {
    const area = this.area;
    if (!area) return;
    const context = this.context;
    const enlargedWidth = PICTURE_WIDTH * area.across;
    const enlargedHeight = PICTURE_HEIGHT * area.down;
    if (area.width === enlargedWidth && area.height === enlargedHeight) {
      // Whole factors alone: nothing to blend.
      context.imageSmoothingEnabled = false;
      context.drawImage(this.source, 0, 0, area.width, area.height);
      return;
    }
    const enlarged = this.enlargedContext;
    enlarged.imageSmoothingEnabled = false;
    enlarged.drawImage(this.source, 0, 0, enlargedWidth, enlargedHeight);
    // Linear: only the last device pixel of each enlarged pixel's edge is a
    // blend of two colours.
    context.imageSmoothingEnabled = true;
    context.imageSmoothingQuality = 'low';
    context.drawImage(this.enlarged, 0, 0, area.width, area.height);
  }
}
