// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The page's API, for its own parts (the editor, the exports, the font and
// logo) and for other tools on the page, an ES module importing this one.
// It has no effect of its own: the page's entry (zep-main.js) starts the
// demo and hands it the runs.
//
//   ready                      a promise, settled once the demo's module is
//                              loaded (rejected if it could not be)
//   restartWith({text, speed}) starts the demo again, with the viewer's data
//                              set as it stands, showing `text` (a string of
//                              characters 0-255, or a Uint8Array: a scroll
//                              text file's bytes, ending with z; null or
//                              left out: the text of the data set) at scroll
//                              speed `speed` (left out: the demo's own).
//                              Resolves to { ok: true } once started, or
//                              { ok: false, problem } when the text or speed
//                              is refused (a refused text: the demo starts
//                              again as it was). Restarts asked for while
//                              one is being made are made once, the newest
//                              (each caller gets that one's answer); none
//                              waits for an export.
//   currentPicture()           the picture on the screen now as a new 320x200
//                              ImageData (the default palette's colours), or
//                              null before the first picture and once the
//                              demo has given the screen back
//   onFrame(callback)          calls callback({ frames, speed, picture }) for
//                              each picture put on the screen (picture: a
//                              320x200 ImageData, valid only during the
//                              call); returns a function that stops it
//   panel                      the <aside id="zep-panel"> to fill: beside
//                              the picture in landscape, below it in
//                              portrait; empty, it takes no room
// and for the page's own parts:
//   demoNow()                  { running, runs, frames, speed } of the demo now
//   dataDirectory              where the run's data set is in the module's files
//   keepForNextRuns({bytes, speed})  the text and speed of the runs to
//                              come, without starting one
//   delayFirstRun(promise)     the first run waits for it (a text that came
//                              with the page's address)
//   useDataFiles(files)        takes Files named ZEP.QX1 … ZEP.QX6 as the
//                              viewer's own, as a drop does, and starts again
//   tools                      the module's tools (zep-tools.js), once ready;
//                              swapText goes to the screen's run (zep-runs.js
//                              holds it), exportRun and exportGif run in the
//                              exports' own module (zep-export-module.js),
//                              while the screen's run plays on
import { inExportModule } from './zep-export-module.js';
import { DATA_DIR } from './zep-files.js';
import * as moduleTools from './zep-tools.js';

/** @type {ReturnType<typeof import('./zep-runs.js').createRuns> | null} */
let runs = null;
/** @type {import('./zep-store.js').Store<import('./zep-runs.js').PageState> | null} */
let store = null;
/** @type {() => void} */
let readyResolve;
/** @type {(error: Error) => void} */
let readyReject;
/** @type {Promise<void>} */
export const ready = new Promise((resolve, reject) => {
  readyResolve = resolve;
  readyReject = reject;
});
ready.catch(() => {}); // said on the page already

/** @type {HTMLElement | null} */
export let panel = null;
export const dataDirectory = DATA_DIR;

/** @type {Promise<void>[]} */
const firstRunWaits = [];

/**
 * The entry's side: the page's runs, store and panel.
 * @param {{ runs: NonNullable<typeof runs>, store: NonNullable<typeof store>, panel: HTMLElement }} page
 */
export function providePage(page) {
  runs = page.runs;
  store = page.store;
  panel = page.panel;
}

/**
 * The entry's side: the module is loaded, or could not be (`error`).
 * @param {Error | null} error
 */
export function settleReady(error) {
  if (error) {
    readyReject(error);
  } else {
    readyResolve();
  }
}

/** The entry's side: what the first run waits for. */
export const firstRunWaitsFor = () => Promise.all(firstRunWaits);

/**
 * @param {{ text?: string | Uint8Array | null, speed?: number }} [change]
 */
export async function restartWith(change = {}) {
  await ready;
  return runs.restartWith(change);
}

export const currentPicture = () => (runs ? runs.currentPicture() : null);

/** @param {Parameters<ReturnType<typeof import('./zep-runs.js').createRuns>['onFrame']>[0]} callback */
export const onFrame = (callback) => runs.onFrame(callback);

export function demoNow() {
  const { running, runs: started, frames, speed } = store.get();
  return { running, runs: started, frames, speed };
}

/** @param {import('./zep-runs.js').RunChange} change */
export const keepForNextRuns = (change) => runs.keepForNextRuns(change);

/** @param {Promise<unknown>} promise */
export function delayFirstRun(promise) {
  firstRunWaits.push(
    promise.then(
      () => {},
      () => {},
    ),
  );
}

/** @param {File[]} files */
export const useDataFiles = (files) => runs.takeFiles(files);

/** The module's tools, each without its first argument: the module. */
export const tools = {
  builtinText: () => moduleTools.builtinText(loaded()),
  /** @param {string} typed */
  textReport: (typed) => moduleTools.textReport(loaded(), typed),
  /** @param {string} typed */
  typedText: (typed) => moduleTools.typedText(loaded(), typed),
  /** @param {Uint8Array} bytes */
  swapText: (bytes) => runs.swapText(bytes),
  /** @param {import('./zep-tools.js').ExportRun} run */
  exportRun: (run) => inExportModule(loaded(), run.dataDirectory, (module) => moduleTools.exportRun(module, run)),
  /** @param {Parameters<typeof moduleTools.exportGif>[1]} run */
  exportGif: (run) => inExportModule(loaded(), run.dataDirectory, (module) => moduleTools.exportGif(module, run)),
  dataSetFiles: () => moduleTools.dataSetFiles(loaded(), DATA_DIR),
  /** @param {string} source @param {string} name */
  buildFont: (source, name) => moduleTools.buildFont(loaded(), source, name),
  /**
   * @param {{ width: number, height: number, rgb: Uint8Array }} picture
   * @param {string} name
   * @param {boolean} nearest
   */
  encodeLogo: (picture, name, nearest) => moduleTools.encodeLogo(loaded(), picture, name, nearest),
  /**
   * The link's fragment; `withRunFont`: the run's letters that differ from
   * the built-in font go with it.
   * @param {string} typed
   * @param {number} speed
   * @param {{ withRunFont?: boolean, word?: string }} [extras]
   */
  shareFragment: (typed, speed, { withRunFont = false, word = '' } = {}) => {
    const module = loaded();
    const font = `${DATA_DIR}/ZEP.QX1`;
    const fontPath = withRunFont && module.FS.analyzePath(font).exists ? font : '';
    return moduleTools.shareFragment(module, typed, speed, fontPath, word);
  },
  /** @param {string} raw */
  readLink: (raw) => moduleTools.readLink(loaded(), raw),
  /** @param {string} word */
  logoWord: (word) => moduleTools.logoWord(loaded(), word),
  /** @param {string} word */
  logoIsWord: (word) => moduleTools.logoIsWord(loaded(), DATA_DIR, word),
  /** @param {Uint8Array | null} bytes @param {string} name */
  fontGlyphs: (bytes, name) => moduleTools.fontGlyphs(loaded(), bytes, name),
  /** @param {number} speed */
  speedKeys: (speed) => moduleTools.speedKeys(loaded(), speed),
};

function loaded() {
  const module = runs?.module();
  if (!module) throw new Error('the demo is not loaded');
  return module;
}
