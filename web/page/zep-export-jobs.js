// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// What each of the editor's exports makes, apart from the form that asks
// for it (zep-export.js): a video of a headless run of the demo in the
// exports' own module (zep-export-module.js), while the screen's demo plays
// on, or a GIF that the module makes of one as zeptool does, the picture on
// the screen as a PNG, the data set with the text as a zip; and the file's
// name from the text's first words.
import { DEMO_FPS, PICTURE_HEIGHT, PICTURE_WIDTH } from './zep-facts.js';
import { openVideo } from './zep-video.js';
import { storedZip } from './zep-zip.js';

const FILE_NAME_WORDS = 4;
const MAX_FILE_NAME_CHARS = 40;
// The progress is said this often.
const PROGRESS_MS = 100;
// The page gets a turn at least this often, so that the screen's demo is
// shown at the page's refreshes while the export runs.
const TURN_MS = 8;
const TEXT_FILE_NAME = 'SCROLL.TXT';
const README_NAME = 'README.TXT';
/**
 * The zip's README: the zeptool lines that play and record what it holds,
 * with the keys of its speed (a key script; '' at the start speed).
 * @param {string} keys
 */
const readme = (keys) => `The data set of a zep scroller, and its scroll text.

Unpack it into a folder and run zep there: it reads ZEP.QX1 ... ZEP.QX6 from
the folder it runs in (its letters and its logo are in them). zep itself
shows its built-in text; the text of this scroller is SCROLL.TXT, which
zeptool plays and records:

    zeptool play --data . --text SCROLL.TXT
    zeptool record --data . --text SCROLL.TXT${keys ? ` --keys ${keys}` : ''} --frames 2100 -o scroller.mp4
`;

/**
 * The text's first words as a file name: the command letters are no words.
 * @param {string} text
 * @param {string} commandLetters
 */
export function fileStem(text, commandLetters) {
  const commands = new RegExp(`[${commandLetters}]`, 'g');
  const words = text
    .replace(commands, ' ')
    .toLowerCase()
    .normalize('NFKD')
    .replace(/[\u0300-\u036f]/g, '')
    .replace(/[^a-z0-9]+/g, ' ')
    .trim()
    .split(' ')
    .filter(Boolean)
    .slice(0, FILE_NAME_WORDS);
  const stem = words.join('-').slice(0, MAX_FILE_NAME_CHARS).replace(/-+$/, '');
  return stem || 'zep';
}

/**
 * @typedef {object} Progress how an export run says how far it is
 * @property {() => boolean} cancelled the visitor cancelled it
 * @property {(frames: number, total: number, elapsedMs: number) => void} show
 * @property {(encoder: string) => void} encoding names the video encoder chosen, before the first frame
 */

/**
 * @typedef {object} RunChoice what an export of a run is of
 * @property {typeof import('./zep-page.js')} page
 * @property {Uint8Array | null} text the editor's text, null for the built-in one
 * @property {number} speed the scroll speed to run at
 * @property {number} frames frames of the demo
 * @property {{ across: number, down: number }} scale
 */

/** @typedef {{ blob: Blob, frames: number, seconds: number } | null} RunExport null when cancelled */

/** A task of the page's own comes first; unlike a timer's, never held back. */
function pageTurn() {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve(undefined);
    };
    channel.port2.postMessage(null);
  });
}

/**
 * Runs the demo headless for an export, beside the screen's run:
 * `run(options)` is the module's tool (exportRun or exportGif) given the
 * run's data, text and keys and a `frame(rgba, index)` that hands each frame
 * to `take` and shows the progress of `total` frames. Resolves to what the
 * tool resolved to and when it began, or null when cancelled.
 * @template R
 * @param {RunChoice} choice
 * @param {number} total
 * @param {(rgba: Uint8Array | null, index: number) => unknown} take
 * @param {Progress} progress
 * @param {(options: { dataDirectory: string, text: Uint8Array | null, frames: number, keys: string,
 *   frame: import('./zep-module.js').ExportLink['frame'] }) => Promise<R>} run
 * @returns {Promise<{ made: R, began: number } | null>}
 */
async function runForExport({ page, text, speed, frames }, total, take, progress, run) {
  const began = performance.now();
  let lastShown = began;
  let lastTurn = began;
  const made = await run({
    dataDirectory: page.dataDirectory,
    text,
    frames,
    keys: page.tools.speedKeys(speed),
    async frame(rgba, index) {
      if (progress.cancelled()) return false;
      await take(rgba, index);
      const now = performance.now();
      if (now - lastShown >= PROGRESS_MS) {
        lastShown = now;
        progress.show(index + 1, total, now - began);
      }
      if (now - lastTurn >= TURN_MS) {
        await pageTurn();
        lastTurn = performance.now();
      }
      return !progress.cancelled();
    },
  });
  if (progress.cancelled()) return null;
  return { made, began };
}

const NO_FRAMES = 'the demo made no frames: a data file is missing (the messages above say which)';

/**
 * A video of a run.
 * @param {RunChoice} choice
 * @param {import('./zep-video.js').VideoFormat} format
 * @param {{ fps: number, pacing: number }} rate fps 0: every frame of the demo
 * @param {Progress} progress
 * @returns {Promise<RunExport>}
 */
export async function exportVideo(choice, format, rate, progress) {
  const fps = rate.fps || DEMO_FPS;
  const total = rate.fps ? Math.ceil((choice.frames * rate.fps) / DEMO_FPS) : choice.frames;
  const video = await openVideo(format, choice.scale, fps);
  progress.encoding(video.encoder);
  let run;
  try {
    run = await runForExport(
      choice,
      total,
      (rgba, index) => video.add(rgba, index),
      progress,
      (options) => choice.page.tools.exportRun({ ...options, fps: rate.fps, pacing: rate.pacing }),
    );
    if (run && run.made === 0) throw new Error(NO_FRAMES);
  } catch (error) {
    video.cancel();
    throw error;
  }
  if (run === null) {
    video.cancel();
    return null;
  }
  const bytes = await video.finish();
  return { blob: new Blob([bytes], { type: format.mime }), frames: run.made, seconds: elapsed(run.began) };
}

/**
 * An animated GIF of a run, made by the module as `zeptool record` makes one.
 * @param {RunChoice} choice
 * @param {Progress} progress
 * @returns {Promise<RunExport>}
 */
export async function exportGif(choice, progress) {
  const run = await runForExport(
    choice,
    choice.frames,
    () => {},
    progress,
    (options) => choice.page.tools.exportGif({ ...options, scale: choice.scale }),
  );
  if (run === null) return null;
  if (run.made.frames === 0 || !run.made.bytes) throw new Error(NO_FRAMES);
  const blob = new Blob([run.made.bytes], { type: 'image/gif' });
  return { blob, frames: run.made.frames, seconds: elapsed(run.began) };
}

/** @param {number} began */
const elapsed = (began) => (performance.now() - began) / 1000;

/**
 * The picture on the screen, enlarged `scale`, as a PNG.
 * @param {ImageData | null} picture
 * @param {{ across: number, down: number }} scale
 */
export async function pngOfPicture(picture, { across, down }) {
  if (!picture) throw new Error('there is no picture on the screen now');
  const small = new OffscreenCanvas(PICTURE_WIDTH, PICTURE_HEIGHT);
  small.getContext('2d').putImageData(picture, 0, 0);
  const canvas = new OffscreenCanvas(PICTURE_WIDTH * across, PICTURE_HEIGHT * down);
  const context = canvas.getContext('2d');
  context.imageSmoothingEnabled = false;
  context.drawImage(small, 0, 0, canvas.width, canvas.height);
  return canvas.convertToBlob({ type: 'image/png' });
}

/**
 * The data set, the text (if any) and a README that says how to use them
 * (`keys`: the key script of the text's speed, as zeptool takes it).
 * @param {{ name: string, bytes: Uint8Array }[]} dataFiles
 * @param {Uint8Array | null} text
 * @param {string} keys
 */
export function dataSetZip(dataFiles, text, keys) {
  const files = [...dataFiles];
  if (text) files.push({ name: TEXT_FILE_NAME, bytes: text });
  files.push({ name: README_NAME, bytes: new TextEncoder().encode(readme(keys).replaceAll('\n', '\r\n')) });
  return storedZip(files);
}
