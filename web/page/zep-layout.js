// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// Where the dock goes and how large the picture is: beside the picture when
// there is room, below it in portrait, over it otherwise (and in fullscreen);
// the canvas fitted to the stage in device pixels, again whenever the
// window, the device-pixel ratio or the panel changes.
import { byId } from './zep-dom.js';

// Where the dock goes beside the picture: the spare width it needs (CSS px).
export const SIDE_DOCK_PX = 200;
const ASPECT_WIDTH = 4;
const ASPECT_HEIGHT = 3;

/** @typedef {'overlay' | 'below' | 'side'} Layout */

/**
 * The layout for a viewport of `width` x `height` CSS pixels; `filled`: the
 * page is fullscreen or fills the viewport in its place.
 * @param {{ width: number, height: number, filled: boolean }} viewport
 * @returns {Layout}
 */
export function chooseLayout({ width, height, filled }) {
  if (filled) return 'overlay';
  if (height > width) return 'below';
  return width - (height * ASPECT_WIDTH) / ASPECT_HEIGHT >= SIDE_DOCK_PX ? 'side' : 'overlay';
}

/**
 * Keeps the page's layout and the picture's size in step with the window.
 * @param {import('./zep-store.js').Store<import('./zep-runs.js').PageState>} store
 * @param {import('./zep-scaler.js').Screen} screen
 */
export function followLayout(store, screen) {
  const stage = byId('stage');
  let stageDevicePixels = null;

  function layOut() {
    const filled = Boolean(document.fullscreenElement) || document.body.classList.contains('filled');
    const layout = chooseLayout({ width: window.innerWidth, height: window.innerHeight, filled });
    if (store.get().layout !== layout) document.body.dataset.layout = layout;
    store.set({ layout });
  }

  function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    const box = stage.getBoundingClientRect();
    const width = stageDevicePixels?.width ?? Math.round(box.width * ratio);
    const height = stageDevicePixels?.height ?? Math.round(box.height * ratio);
    screen.fit(width, height, ratio, store.get().crisp);
    store.set({ scale: screen.area });
  }

  const stageObserver = new ResizeObserver((entries) => {
    const entry = entries[entries.length - 1];
    // The browser's own device pixels where it says them, and says them
    // right (an emulated device-pixel ratio may not be in them).
    const device = entry.devicePixelContentBoxSize?.[0];
    const ratio = window.devicePixelRatio || 1;
    const agrees =
      device &&
      Math.abs(device.inlineSize - entry.contentRect.width * ratio) <= 1 &&
      Math.abs(device.blockSize - entry.contentRect.height * ratio) <= 1;
    stageDevicePixels = agrees ? { width: device.inlineSize, height: device.blockSize } : null;
    fitCanvas();
  });
  try {
    stageObserver.observe(stage, { box: 'device-pixel-content-box' });
  } catch {
    stageObserver.observe(stage);
  }
  window.addEventListener('resize', () => {
    layOut();
    fitCanvas();
  });
  // A change of the device pixel ratio (zoom, another screen) alone.
  function watchPixelRatio() {
    const query = matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
    query.addEventListener(
      'change',
      () => {
        fitCanvas();
        watchPixelRatio();
      },
      { once: true },
    );
  }
  watchPixelRatio();
  new MutationObserver(() => {
    layOut();
    fitCanvas();
  }).observe(byId('zep-panel'), { childList: true });
  store.subscribe((state, before) => {
    if (state.crisp !== before.crisp) fitCanvas();
  });

  layOut();
  fitCanvas();
}
