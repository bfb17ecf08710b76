// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The link is the share: what the viewer made travels in the page
// address's fragment, never sent to a server and stored nowhere, as
//   #text=PACKED&speed=N&letters=PACKED&logo=WORD
// (src/maker/share_link.hpp has the format). Links are made and read by the
// module's own codec, the one `zeptool link`, `zeptool play LINK` and
// `zeptool record --link` use, so that a link shows the same everywhere.
// What a link brings is data only: it is decoded into a string, a number,
// a word and data files, checked like anything typed, and shown with
// textContent.
import { callNowForString } from './zep-module.js';
import { demoModule, ready } from './zep-page.js';

// The speeds the demo's + and - keys reach; it starts at 5.
export const MIN_SPEED = 0;
export const MAX_SPEED = 32;
export const START_SPEED = 5;

// Filled by the module's codec at the first link made: links longer than
// `longAfter` characters may be cut by the programs they are sent through.
export const linkLimits = { longAfter: Infinity };

const LINK_DIR = '/zep/link';
const LINK_FILE = `${LINK_DIR}/address`;
const LINK_DATA_DIR = `${LINK_DIR}/data`;

async function linkModule() {
  await ready;
  return demoModule();
}

// The module's words for the viewer: a sentence.
const sentence = (words) => words.charAt(0).toUpperCase() + words.slice(1);

// The fragment for a text and a speed, without the '#'; `fontPath` (a font
// file in the module's files whose letters that differ from the built-in
// font go with it) and `word` (the logo's) may be left out. Throws an Error
// whose message says why when the link cannot be made.
export async function shareFragment(text, speed, { fontPath = '', word = '' } = {}) {
  const module = await linkModule();
  const answer = JSON.parse(callNowForString(module, 'zep_web_share_fragment', text, speed, fontPath, word));
  if (answer.problem) throw new Error(sentence(answer.problem));
  linkLimits.longAfter = answer.longAfter;
  return answer.fragment;
}

// What an address's fragment (with or without its '#') carries:
//   null                      nothing shared in it
//   { text, speed, word, letters, files }
//                             a text (null: the built-in one), its speed,
//                             the logo's word (or null), how many letters
//                             differ from the built-in font, and the data
//                             files (File objects named ZEP.QX1, ZEP.QX3 …)
//                             that bring the letters and the logo
//   { problem }               why the link cannot be used, in words
export async function readFragment(fragment) {
  const raw = fragment.startsWith('#') ? fragment.slice(1) : fragment;
  if (raw.length === 0) return null;
  const module = await linkModule();
  module.FS.mkdirTree(LINK_DATA_DIR);
  module.FS.writeFile(LINK_FILE, raw);
  const answer = JSON.parse(callNowForString(module, 'zep_web_read_link', LINK_FILE, LINK_DATA_DIR));
  module.FS.unlink(LINK_FILE);
  if (answer.problem) return { problem: `${sentence(answer.problem)}; the built-in text is shown.` };
  if (!answer.shares) return null;
  const files = answer.files.map((name) => {
    const path = `${LINK_DATA_DIR}/${name}`;
    const file = new File([module.FS.readFile(path)], name);
    module.FS.unlink(path);
    return file;
  });
  return { text: answer.text, speed: answer.speed, word: answer.word, letters: answer.letters, files };
}

// The page's address with this fragment, for the Copy link button.
export function shareAddress(fragment) {
  const address = new URL(location.href);
  address.hash = fragment;
  return address.href;
}
