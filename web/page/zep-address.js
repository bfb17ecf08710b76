// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// What the page's address asks for. The test entry,
//   index.html?test=1&frames=N[&keys=40:+,300:esc]
// runs the demo unpaced on its virtual clock to frame N - 1 and shows that
// frame, exactly as `zeptool record --frames N --keys ...` records it.

/**
 * The address's parameter `name` as written (URLSearchParams would read a +
 * as a space), or null when it has none.
 * @param {string} search the address's query, with its '?'
 * @param {string} name
 * @returns {string | null}
 */
export function addressParameter(search, name) {
  for (const part of search.slice(1).split('&')) {
    const equals = part.indexOf('=');
    const key = equals < 0 ? part : part.slice(0, equals);
    if (key !== name) continue;
    const value = equals < 0 ? '' : part.slice(equals + 1);
    try {
      return decodeURIComponent(value);
    } catch {
      return value;
    }
  }
  return null;
}

/**
 * @typedef {object} TestEntry
 * @property {boolean} on the address asks for the test entry
 * @property {number} frames frames of the test run; 0 for the viewer's runs
 * @property {string} keys its key script ('' for none)
 * @property {string} problem why the test entry cannot run, '' when it can
 */

/**
 * @param {string} search the address's query, with its '?'
 * @returns {TestEntry}
 */
export function readTestEntry(search) {
  if (addressParameter(search, 'test') !== '1') return { on: false, frames: 0, keys: '', problem: '' };
  const frames = Number(addressParameter(search, 'frames') ?? '1');
  const keys = addressParameter(search, 'keys') ?? '';
  const problem =
    Number.isInteger(frames) && frames > 0 ? '' : 'The test entry needs frames=N with N a whole number above 0';
  return { on: true, frames, keys, problem };
}
