// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// Key scripts, as `zeptool record --keys` and the module take them:
// "FRAME:KEY,..." with KEY + or -, read as written.
import { START_SCROLL_SPEED } from './zep-facts.js';

/**
 * The keys that take the demo from the speed it starts at to `speed`, one
 * a frame from frame 0 (the demo reads one key a frame).
 * @param {number} speed
 * @returns {string}
 */
export function speedKeyScript(speed) {
  const steps = speed - START_SCROLL_SPEED;
  const key = steps > 0 ? '+' : '-';
  return Array.from({ length: Math.abs(steps) }, (_, frame) => `${frame}:${key}`).join(',');
}

/**
 * Key scripts one after the other, the empty ones left out.
 * @param {...string} scripts
 * @returns {string}
 */
export const joinKeyScripts = (...scripts) => scripts.filter((script) => script !== '').join(',');
