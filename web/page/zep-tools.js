// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The module's own tools, as the page's parts use them through its API
// (zep-page.js): the scroll text's check and bytes and a swap into the
// running demo (the same C++ as the data tools and the loaders), an export
// run of the demo, the data set's files, a font source and logo
// pictures made into data files, and what the viewer makes (src/maker, as
// zeptool has it): the share link made and read, the logo drawn from a
// word, a font's glyphs for the letter editor, a speed's keys. Each is one call of the module with the
// file-system steps around it; a refusal throws an Error in the module's
// own words.
import { DATA_FILE_NAMES, RUN_REFUSED } from './zep-facts.js';
import { callNow, callNowForString } from './zep-module.js';

const EDITOR_DIR = '/zep/editor';
const EDITOR_TEXT = 'text';
const EXPORT_DIR = '/zep/export';
const EXPORT_TEXT = 'text';
const EXPORT_GIF = 'export.gif';
const ASSET_DIR = '/zep/assets';

/** @param {import('./zep-module.js').ZepModule} module */
const moduleError = (module) => new Error(callNowForString(module, 'zep_web_error'));

/**
 * The built-in scroll text as UTF-8, as an editor shows it.
 * @param {import('./zep-module.js').ZepModule} module
 */
export const builtinText = (module) => callNowForString(module, 'zep_web_builtin_text');

/**
 * What the demo would not show as meant in the typed text: one line per
 * finding, "POSITION<tab>words", the position in code points.
 * @param {import('./zep-module.js').ZepModule} module
 * @param {string} typed
 */
export const textReport = (module, typed) => callNowForString(module, 'zep_web_text_report', typed);

/**
 * The demo's bytes of the typed (UTF-8) text, judged as the loaders judge a
 * text file: { bytes, refusal: '' }, or { bytes: null, refusal } saying why
 * the demo cannot show them.
 * @param {import('./zep-module.js').ZepModule} module
 * @param {string} typed
 * @returns {{ bytes: Uint8Array | null, refusal: string }}
 */
export function typedText(module, typed) {
  module.FS.mkdirTree(EDITOR_DIR);
  const path = `${EDITOR_DIR}/${EDITOR_TEXT}`;
  if (callNow(module, 'zep_web_write_text', typed, path) < 0) throw moduleError(module);
  const refusal = callNowForString(module, 'zep_web_check_text', EDITOR_DIR, EDITOR_TEXT);
  return { bytes: refusal === '' ? module.FS.readFile(path) : null, refusal };
}

/**
 * The demo of the module's run `run` (zep_web_run_make's) goes on with the
 * text `bytes` from its first byte; false when the module refuses it.
 * @param {import('./zep-module.js').ZepModule} module
 * @param {number} run
 * @param {Uint8Array} bytes
 */
export function swapText(module, run, bytes) {
  module.FS.mkdirTree(EDITOR_DIR);
  module.FS.writeFile(`${EDITOR_DIR}/${EDITOR_TEXT}`, bytes);
  return callNow(module, 'zep_web_swap_text', run, EDITOR_DIR, EDITOR_TEXT) === 0;
}

/**
 * @typedef {object} ExportRun
 * @property {string} dataDirectory where the run's data set is
 * @property {Uint8Array | null} text the text's bytes, null for the built-in one
 * @property {number} frames frames of the demo
 * @property {string} keys the run's key script
 * @property {number} fps the file's rate; 0 for every frame of the demo
 * @property {number} pacing 0 drop, 1 blend, as `zeptool record --resample` resamples
 * @property {import('./zep-module.js').ExportLink['frame']} frame takes each frame of the file
 */

/**
 * Runs the demo headless for an export; no other run of `module` may be
 * going (the page's exports have a module of their own, zep-export-module.js).
 * Resolves to the number of file frames handed over.
 * @param {import('./zep-module.js').ZepModule} module
 * @param {ExportRun} run
 * @returns {Promise<number>}
 */
export async function exportRun(module, { dataDirectory, text, frames, keys, fps, pacing, frame }) {
  module.FS.mkdirTree(EXPORT_DIR);
  if (text) module.FS.writeFile(`${EXPORT_DIR}/${EXPORT_TEXT}`, text);
  module.zepExport = { frame };
  let made;
  try {
    made = await module.ccall(
      'zep_web_export',
      'number',
      ['string', 'string', 'string', 'number', 'string', 'number', 'number'],
      [dataDirectory, EXPORT_DIR, text ? EXPORT_TEXT : '', frames, keys, fps, pacing],
      { async: true },
    );
  } finally {
    module.zepExport = null;
  }
  if (made === RUN_REFUSED) throw moduleError(module);
  return made;
}

/**
 * Runs the demo headless and makes the animated GIF that `zeptool record`
 * makes of it (every second frame, in the GIF's hundredths of a second),
 * enlarged `scale`; `frame` is told of each frame (with no picture: the
 * module makes the file). Resolves to the GIF's bytes and the number of the
 * demo's frames; bytes null when cancelled or when the demo made none.
 * @param {import('./zep-module.js').ZepModule} module
 * @param {Omit<ExportRun, 'fps' | 'pacing'> & { scale: { across: number, down: number } }} run
 * @returns {Promise<{ bytes: Uint8Array | null, frames: number }>}
 */
export async function exportGif(module, { dataDirectory, text, frames, keys, scale, frame }) {
  module.FS.mkdirTree(EXPORT_DIR);
  if (text) module.FS.writeFile(`${EXPORT_DIR}/${EXPORT_TEXT}`, text);
  const path = `${EXPORT_DIR}/${EXPORT_GIF}`;
  if (module.FS.readdir(EXPORT_DIR).includes(EXPORT_GIF)) module.FS.unlink(path);
  module.zepExport = { frame };
  let made;
  try {
    made = await module.ccall(
      'zep_web_export_gif',
      'number',
      ['string', 'string', 'string', 'number', 'string', 'number', 'number', 'string'],
      [dataDirectory, EXPORT_DIR, text ? EXPORT_TEXT : '', frames, keys, scale.across, scale.down, path],
      { async: true },
    );
  } finally {
    module.zepExport = null;
  }
  if (made === RUN_REFUSED) throw moduleError(module);
  const written = module.FS.readdir(EXPORT_DIR).includes(EXPORT_GIF);
  return { bytes: written ? module.FS.readFile(path) : null, frames: made };
}

/**
 * The data files of `directory`, in the order the demo reads them.
 * @param {import('./zep-module.js').ZepModule} module
 * @param {string} directory
 * @returns {{ name: string, bytes: Uint8Array }[]}
 */
export const dataSetFiles = (module, directory) =>
  DATA_FILE_NAMES.map((name) => ({ name, bytes: module.FS.readFile(`${directory}/${name}`) }));

/**
 * A font file from a font source (the text of a .zft, as `zeptool font
 * build` reads it; `name` names it in messages).
 * @param {import('./zep-module.js').ZepModule} module
 * @param {string} source
 * @param {string} name
 * @returns {Uint8Array}
 */
export function buildFont(module, source, name) {
  module.FS.mkdirTree(ASSET_DIR);
  const path = `${ASSET_DIR}/font`;
  if (callNow(module, 'zep_web_build_font', source, name, path) !== 0) throw moduleError(module);
  return module.FS.readFile(path);
}

/**
 * A logo file from a picture, as `zeptool logo encode` makes one.
 * @param {import('./zep-module.js').ZepModule} module
 * @param {{ width: number, height: number, rgb: Uint8Array }} picture 8-bit RGB
 * @param {string} name the picture's file, for messages
 * @param {boolean} nearest colours outside the palette become the closest
 * @returns {Uint8Array}
 */
export function encodeLogo(module, picture, name, nearest) {
  module.FS.mkdirTree(ASSET_DIR);
  const rgbPath = `${ASSET_DIR}/picture.rgb`;
  const path = `${ASSET_DIR}/logo`;
  module.FS.writeFile(rgbPath, picture.rgb);
  if (
    callNow(module, 'zep_web_encode_logo', rgbPath, picture.width, picture.height, name, nearest ? 1 : 0, path) !== 0
  ) {
    throw moduleError(module);
  }
  return module.FS.readFile(path);
}

const LINK_DIR = '/zep/link';
const LINK_FILE = `${LINK_DIR}/address`;
const LINK_DATA_DIR = `${LINK_DIR}/data`;
const LOGO_WORD_DIR = '/zep/logo-word';
const LETTERS_DIR = '/zep/letters';

/**
 * The module's words for the viewer: a sentence.
 * @param {string} words
 */
const sentence = (words) => words.charAt(0).toUpperCase() + words.slice(1);

/**
 * The files `names` of `directory` as Files, taken out of the module's files.
 * @param {import('./zep-module.js').ZepModule} module
 * @param {string} directory
 * @param {string[]} names
 */
function takeFiles(module, directory, names) {
  return names.map((name) => {
    const path = `${directory}/${name}`;
    const file = new File([/** @type {Uint8Array<ArrayBuffer>} */ (module.FS.readFile(path))], name);
    module.FS.unlink(path);
    return file;
  });
}

/**
 * The share link's fragment (without '#') for the typed text and the speed,
 * with the letters of the font file at `fontPath` that differ from the
 * built-in font ('' for none) and the logo's `word` ('' for none), made by
 * the module's codec (the one zeptool's link commands use); `longAfter` is
 * the length from which a link may be cut by the programs it goes through.
 * @param {import('./zep-module.js').ZepModule} module
 * @param {string} typed
 * @param {number} speed
 * @param {string} fontPath
 * @param {string} word
 * @returns {{ fragment: string, longAfter: number }}
 */
export function shareFragment(module, typed, speed, fontPath, word) {
  const answer = JSON.parse(callNowForString(module, 'zep_web_share_fragment', typed, speed, fontPath, word));
  if (answer.problem) throw new Error(sentence(answer.problem));
  return { fragment: answer.fragment, longAfter: answer.longAfter };
}

/**
 * @typedef {object} SharedLink what a link brings, or why it cannot be used
 * @property {string} [problem] why, in words (and nothing else)
 * @property {string | null} [text] its text, null for the built-in one
 * @property {number} [speed]
 * @property {string | null} [word] the logo's word, null for the built-in logo
 * @property {number} [letters] how many letters differ from the built-in font
 * @property {File[]} [files] the data files (ZEP.QX1, ZEP.QX3 …) of its letters and logo
 */

/**
 * What the link `raw` (a fragment without its '#') shares: null for
 * nothing, or { problem } in the module's words.
 * @param {import('./zep-module.js').ZepModule} module
 * @param {string} raw
 * @returns {SharedLink | null}
 */
export function readLink(module, raw) {
  // The link goes in as a file: a hostile one may be longer than the
  // module's stack.
  module.FS.mkdirTree(LINK_DATA_DIR);
  module.FS.writeFile(LINK_FILE, raw);
  const answer = JSON.parse(callNowForString(module, 'zep_web_read_link', LINK_FILE, LINK_DATA_DIR));
  module.FS.unlink(LINK_FILE);
  if (answer.problem) return { problem: sentence(answer.problem) };
  if (!answer.shares) return null;
  const files = takeFiles(module, LINK_DATA_DIR, answer.files);
  return { text: answer.text, speed: answer.speed, word: answer.word, letters: answer.letters, files };
}

/**
 * The logo drawn from `word` ('' the built-in word) as `zeptool logo
 * generate --word` and `logo encode` make it: the word as drawn and the
 * four logo files.
 * @param {import('./zep-module.js').ZepModule} module
 * @param {string} word
 * @returns {{ word: string, files: File[] }}
 */
export function logoWord(module, word) {
  const answer = JSON.parse(callNowForString(module, 'zep_web_logo_word', word, LOGO_WORD_DIR));
  if (answer.problem) throw new Error(sentence(answer.problem));
  return { word: answer.word, files: takeFiles(module, LOGO_WORD_DIR, answer.files) };
}

/**
 * Whether the run's logo (the logo files in `dataDirectory`) is the one
 * drawn from `word` ('' the built-in word): only then can a link, which
 * carries a logo's word and not its pictures, bring the logo the viewer sees.
 * @param {import('./zep-module.js').ZepModule} module
 * @param {string} dataDirectory
 * @param {string} word
 */
export function logoIsWord(module, dataDirectory, word) {
  const answer = JSON.parse(callNowForString(module, 'zep_web_logo_word', word, LOGO_WORD_DIR));
  if (answer.problem) return false;
  let same = true;
  for (const name of answer.files) {
    const drawnPath = `${LOGO_WORD_DIR}/${name}`;
    const drawn = module.FS.readFile(drawnPath);
    module.FS.unlink(drawnPath);
    const runPath = `${dataDirectory}/${name}`;
    const shown = module.FS.analyzePath(runPath).exists ? module.FS.readFile(runPath) : null;
    same &&= shown !== null && shown.length === drawn.length && shown.every((byte, i) => byte === drawn[i]);
  }
  return same;
}

/**
 * @typedef {{ name: string, points: number[][], segments: number[][] }} Glyph
 */

/**
 * The glyphs of a font for the letter editor: `bytes` of a font source
 * (.zft) or font file (ZEP.QX1), as `name` says, held to the font's limits;
 * null: the built-in font.
 * @param {import('./zep-module.js').ZepModule} module
 * @param {Uint8Array | null} bytes
 * @param {string} name
 * @returns {Glyph[]}
 */
export function fontGlyphs(module, bytes, name) {
  let path = '';
  if (bytes) {
    module.FS.mkdirTree(LETTERS_DIR);
    path = `${LETTERS_DIR}/loaded`;
    module.FS.writeFile(path, bytes);
  }
  const answer = JSON.parse(callNowForString(module, 'zep_web_font_glyphs', path, bytes ? name : ''));
  if (path) module.FS.unlink(path);
  if (answer.problem) throw new Error(answer.problem);
  return answer.glyphs;
}

/**
 * The key script that takes the demo from its start speed to `speed`, as
 * the module's links and `zeptool record --link` have it.
 * @param {import('./zep-module.js').ZepModule} module
 * @param {number} speed
 */
export const speedKeys = (module, speed) => callNowForString(module, 'zep_web_speed_keys', speed);
