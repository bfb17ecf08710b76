// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// Where the picture goes: the scaler's area in a box of device pixels
// (exact 4:3, as large as fits, centred; crisp: whole factors), and the
// page's layout for a viewport.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { pageModule } from './page_modules.mjs';

const { pictureArea } = await pageModule('zep-scaler.js');
const { chooseLayout, SIDE_DOCK_PX } = await pageModule('zep-layout.js');

const BOXES = [
  [320, 200],
  [321, 241],
  [640, 480],
  [800, 600],
  [1920, 1080],
  [1080, 1920],
  [2560, 1440],
  [3840, 2160],
  [1366, 768],
  [375, 667],
  [100, 100],
  [1, 1],
];

test('sharp: exactly 4:3 to the pixel, as large as fits, centred, with the nearest whole factors', () => {
  for (const [width, height] of BOXES) {
    const area = pictureArea(width, height, false);
    const what = `${width}x${height}: ${JSON.stringify(area)}`;
    assert.equal(area.crisp, false, what);
    assert.ok(area.width <= width && area.height <= height, `fits: ${what}`);
    assert.ok(area.width === width || area.height === height, `as large as fits: ${what}`);
    assert.ok(Math.abs(area.width * 3 - area.height * 4) < 4, `4:3: ${what}`);
    assert.ok(
      Math.abs(width - area.width - 2 * area.x) <= 1 && Math.abs(height - area.height - 2 * area.y) <= 1,
      `centred: ${what}`,
    );
    assert.equal(area.across, Math.max(1, Math.floor(area.width / 320)), what);
    assert.equal(area.down, Math.max(1, Math.floor(area.height / 200)), what);
  }
});

test('crisp: whole factors, near 4:3 where any fits, else square pixels, else sharp', () => {
  const cases = [
    // box, the factors
    [
      [320, 200],
      [1, 1],
    ],
    [
      [640, 480],
      [2, 2],
    ], // no whole factors near 4:3: square pixels
    [
      [1920, 1080],
      [4, 5],
    ],
    [
      [1920, 1200],
      [5, 6],
    ],
    [
      [2560, 1440],
      [6, 7],
    ],
    [
      [3840, 2160],
      [9, 10],
    ],
    [
      [1280, 1024],
      [4, 5],
    ],
  ];
  for (const [[width, height], [across, down]] of cases) {
    const area = pictureArea(width, height, true);
    const what = `${width}x${height}: ${JSON.stringify(area)}`;
    assert.deepEqual([area.crisp, area.across, area.down], [true, across, down], what);
    assert.deepEqual([area.width, area.height], [320 * across, 200 * down], what);
    assert.deepEqual(
      [area.x, area.y],
      [Math.floor((width - area.width) / 2), Math.floor((height - area.height) / 2)],
      what,
    );
  }
  // Not one device pixel a pixel: the sharp picture.
  assert.equal(pictureArea(319, 200, true).crisp, false);
});

test('the dock goes beside the picture when there is room, below in portrait, over it otherwise', () => {
  const cases = [
    [{ width: 1920, height: 1080, filled: false }, 'side'],
    [{ width: 1920, height: 1080, filled: true }, 'overlay'],
    [{ width: 800, height: 600, filled: false }, 'overlay'],
    [{ width: 600 + SIDE_DOCK_PX, height: 450, filled: false }, 'side'],
    [{ width: 600 + SIDE_DOCK_PX - 1, height: 450, filled: false }, 'overlay'],
    [{ width: 375, height: 667, filled: false }, 'below'],
    [{ width: 375, height: 667, filled: true }, 'overlay'],
    [{ width: 500, height: 500, filled: false }, 'overlay'],
  ];
  for (const [viewport, layout] of cases) {
    assert.equal(chooseLayout(viewport), layout, JSON.stringify(viewport));
  }
});
