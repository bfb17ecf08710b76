// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The position slider: it follows the run, except while the viewer holds
// it or the run is on its way to the viewer's choice, and a choice on it
// sends the run there (Module.page.takePosition);
// its time is minutes and seconds of the demo's own clock.
import { DEMO_FPS } from './zep-facts.js';
import { byId } from './zep-dom.js';

// The slider's reach until a run goes past it: ten minutes.
export const POSITION_REACH = 42052;

/**
 * The time of frame `frame` as the slider says it, m:ss.
 * @param {number} frame
 */
export function positionTime(frame) {
  const seconds = Math.floor(frame / DEMO_FPS);
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}`;
}

const slider = () => /** @type {HTMLInputElement} */ (byId('position'));

/** @param {number} frame */
function showPositionTime(frame) {
  const text = positionTime(frame);
  const output = byId('position-time');
  if (output.textContent !== text) output.textContent = text;
  slider().setAttribute('aria-valuetext', `${text}, frame ${frame}`);
}

/**
 * The slider as the run stands. Until the run is where the viewer sent it,
 * the slider stays at the choice: drawn from the frames before, it would go
 * back, and the next key on it would go on from there.
 * @param {{ running: boolean, frames: number, goingTo: number }} state
 * @param {boolean} testEntry
 */
export function showPosition({ running, frames, goingTo }, testEntry) {
  const position = slider();
  position.disabled = !running || testEntry;
  if (position.matches(':active') || goingTo >= 0) return;
  // The frame on the screen, counted from 0 as a choice on the slider
  // counts it: sent to V, the run shows frame V.
  const shown = Math.max(0, frames - 1);
  position.max = String(Math.max(POSITION_REACH, shown));
  position.value = String(shown);
  showPositionTime(shown);
}

/**
 * The viewer's choices on the slider go to `goTo(frame)`.
 * @param {(frame: number) => void} goTo
 */
export function followPosition(goTo) {
  const position = slider();
  position.addEventListener('input', () => showPositionTime(Number(position.value)));
  position.addEventListener('change', () => goTo(Number(position.value)));
}
