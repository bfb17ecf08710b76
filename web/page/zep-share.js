// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The link is the share: what the viewer made travels in the page
// address's fragment, never sent to a server and stored nowhere, as
//   #text=PACKED&speed=N&letters=PACKED&logo=WORD
// (src/maker/share_link.hpp has the format). Links are made and read by the
// module's own codec, the one `zeptool link`, `zeptool play LINK` and
// `zeptool record --link` use, so that a link shows the same everywhere;
// the page reaches it through its API (zep-page.js's tools). What a link
// brings is data only: it is decoded into a string, a number, a word and
// data files, checked like anything typed, and shown with textContent.
import { ready, tools } from './zep-page.js';

// Filled by the module's codec at the first link made: links longer than
// `longAfter` characters may be cut by the programs they are sent through.
export const linkLimits = { longAfter: Infinity };

/**
 * The fragment for a text and a speed, without the '#'; `withRunFont` (the
 * run's letters that differ from the built-in font go with it) and `word`
 * (the logo's) may be left out. Throws an Error whose message says why
 * when the link cannot be made.
 * @param {string} text
 * @param {number} speed
 * @param {{ withRunFont?: boolean, word?: string }} [extras]
 * @returns {Promise<string>}
 */
export async function shareFragment(text, speed, extras = {}) {
  await ready;
  const { fragment, longAfter } = tools.shareFragment(text, speed, extras);
  linkLimits.longAfter = longAfter;
  return fragment;
}

/**
 * What an address's fragment (with or without its '#') carries: null for
 * nothing shared in it; { text, speed, word, letters, files } (text null:
 * the built-in one; word null: the built-in logo; letters: how many differ
 * from the built-in font; files: the Files, ZEP.QX1, ZEP.QX3 …, that bring
 * the letters and the logo); or { problem } saying why it cannot be used.
 * @param {string} fragment
 * @returns {Promise<import('./zep-tools.js').SharedLink | null>}
 */
export async function readFragment(fragment) {
  const raw = fragment.startsWith('#') ? fragment.slice(1) : fragment;
  if (raw.length === 0) return null;
  await ready;
  const shared = tools.readLink(raw);
  if (shared?.problem) return { problem: `${shared.problem}; the built-in text is shown.` };
  return shared;
}

/**
 * The page's address with this fragment, for the Copy link button.
 * @param {string} fragment
 */
export function shareAddress(fragment) {
  const address = new URL(location.href);
  address.hash = fragment;
  return address.href;
}
