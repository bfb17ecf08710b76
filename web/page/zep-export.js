// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The editor's exports, made on the visitor's machine: a video (MP4 or
// WebM) of the demo run headless in the module on its virtual clock, faster
// than real time, with the choices of `zeptool record` (length, scale,
// 70.086 frames a second or 60, frames dropped or blended as `--resample`
// says), a progress bar with frames a second and Cancel; a GIF; a PNG of the
// picture on the screen; and the data set with the text as a zip
// (zep-export-jobs.js makes each). File names come from the text's first
// words. What it knows is in window.zepExport, which the browser test reads.
import { COMMAND_LETTERS, DEMO_FPS } from './zep-facts.js';
import { download, element } from './zep-dom.js';
import { dataSetZip, exportGif, exportVideo, fileStem, pngOfPicture } from './zep-export-jobs.js';
import { createStore } from './zep-store.js';
import { VIDEO_FORMATS } from './zep-video.js';

const DEFAULT_FRAMES = 2100; // 30 seconds, as README's example
const MAX_FRAMES = 700000;
const SCALES = ['1x1', '2x2', '3x3', '4x4', '5x6'];
const DEFAULT_SCALE = '2x2';
const RATES = [
  { value: 'demo', label: '70.086 a second (every frame)', fps: 0, pacing: 0 },
  { value: 'drop', label: '60 a second, each the frame on the screen as it begins (drop)', fps: 60, pacing: 0 },
  {
    value: 'blend',
    label: '60 a second, the two frames that cover most of each mixed (blend)',
    fps: 60,
    pacing: 1,
  },
];
// Each kind: what the form asks for and what the export makes.
const KINDS = [
  { value: 'mp4', label: VIDEO_FORMATS.mp4.label, run: true, rate: true, scale: true },
  { value: 'webm', label: VIDEO_FORMATS.webm.label, run: true, rate: true, scale: true },
  { value: 'gif', label: 'Animated GIF (every second frame)', run: true, rate: false, scale: true },
  { value: 'png', label: 'PNG of the picture on the screen', run: false, rate: false, scale: true },
  { value: 'zip', label: 'Data set and text (zip)', run: false, rate: false, scale: false },
];

/**
 * @param {string} id
 * @param {{ value: string, label: string }[]} options
 * @param {string} chosen
 */
function select(id, options, chosen) {
  const field = element('select', { id });
  field.append(
    ...options.map((o) => element('option', { value: o.value, textContent: o.label, selected: o.value === chosen })),
  );
  return field;
}

/**
 * @typedef {object} ExportEditor what the editor gives the exports
 * @property {typeof import('./zep-page.js')} page
 * @property {() => string} text the text as typed
 * @property {() => number} speed the scroll speed to run at
 * @property {() => Uint8Array | null} editorText the text's bytes when the demo shows it, else null
 * @property {() => string} textRefusal why the demo cannot show the text, '' when it can
 */

/**
 * The export's part of the editor's panel.
 * @param {HTMLElement} panel
 * @param {ExportEditor} editor
 */
export function mountExport(panel, editor) {
  const store = createStore({
    running: false,
    frames: 0, // file frames made so far
    total: 0,
    fps: 0, // file frames a second of the last export
    encoder: '', // the video encoder it used, as shown
    seconds: 0,
    fileName: '',
    bytes: 0,
    error: '',
    blob: /** @type {Blob | null} */ (null), // the last file, for the test
  });
  Object.defineProperty(window, 'zepExport', { get: () => store.get(), configurable: true });

  const kind = select('zep-export-kind', KINDS, 'mp4');
  const frames = element('input', {
    id: 'zep-export-frames',
    type: 'number',
    min: '1',
    max: String(MAX_FRAMES),
    value: String(DEFAULT_FRAMES),
  });
  const seconds = element('span', { id: 'zep-export-seconds' });
  const scale = select(
    'zep-export-scale',
    SCALES.map((s) => ({ value: s, label: s.replace('x', '×') })),
    DEFAULT_SCALE,
  );
  const rate = select('zep-export-rate', RATES, 'demo');
  const start = element('button', { type: 'button', id: 'zep-export-start', textContent: 'Export' });
  const cancel = element('button', { type: 'button', id: 'zep-export-cancel', textContent: 'Cancel', hidden: true });
  const bar = element('progress', { id: 'zep-export-progress', max: 1, value: 0, hidden: true });
  const status = element('p', { id: 'zep-export-status', role: 'status' });

  const chosenKind = () => KINDS.find((k) => k.value === kind.value);
  const showSeconds = () => {
    seconds.textContent = ` frames (${(Number(frames.value) / DEMO_FPS).toFixed(1)} s)`;
  };
  frames.addEventListener('input', showSeconds);
  showSeconds();
  const showKind = () => {
    const chosen = chosenKind();
    frames.disabled = !chosen.run;
    rate.disabled = !chosen.rate;
    scale.disabled = !chosen.scale;
  };
  kind.addEventListener('change', showKind);
  showKind();

  panel.append(
    element('h3', { textContent: 'Export' }),
    element('p', { className: 'zep-row' }, element('label', {}, 'Make ', kind)),
    element('p', { className: 'zep-row' }, element('label', {}, 'Length ', frames), seconds),
    element('p', { className: 'zep-row' }, element('label', {}, 'Scale ', scale), element('label', {}, ' Rate ', rate)),
    element('p', { className: 'zep-row' }, start, cancel),
    bar,
    status,
  );

  let cancelled = false;
  cancel.addEventListener('click', () => {
    cancelled = true;
  });
  /** @type {import('./zep-export-jobs.js').Progress} */
  const progress = {
    cancelled: () => cancelled,
    show(made, total, elapsedMs) {
      store.set({ frames: made });
      bar.value = total > 0 ? made / total : 0;
      const { encoder } = store.get();
      const named = encoder ? ` · ${encoder}` : '';
      status.textContent = `Frame ${made} of ${total} · ${Math.round(made / (elapsedMs / 1000))} frames a second${named}`;
    },
    encoding(encoder) {
      store.set({ encoder });
    },
  };

  function parsedScale() {
    const [across, down] = scale.value.split('x').map(Number);
    return { across, down };
  }

  function wantedFrames() {
    const wanted = Number(frames.value);
    if (!(Number.isInteger(wanted) && wanted >= 1 && wanted <= MAX_FRAMES)) {
      throw new Error(`the length must be a whole number of frames from 1 to ${MAX_FRAMES}`);
    }
    return wanted;
  }

  // An export of a run, in a demo of its own: the screen's plays on.
  async function exportOfRun(value) {
    const total = wantedFrames();
    store.set({ total });
    cancel.hidden = false;
    bar.hidden = false;
    bar.value = 0;
    const speed = editor.speed();
    /** @type {import('./zep-export-jobs.js').RunChoice} */
    const choice = { page: editor.page, text: editor.editorText(), speed, frames: total, scale: parsedScale() };
    if (value === 'gif') return exportGif(choice, progress);
    const chosenRate = RATES.find((r) => r.value === rate.value);
    return exportVideo(choice, VIDEO_FORMATS[value], chosenRate, progress);
  }

  // The file of the kind chosen: { blob, extension }, blob null when cancelled.
  async function makeFile() {
    const value = kind.value;
    if (value === 'png') {
      return { blob: await pngOfPicture(editor.page.currentPicture(), parsedScale()), extension: 'png' };
    }
    if (value === 'zip') {
      return {
        blob: dataSetZip(
          editor.page.tools.dataSetFiles(),
          editor.editorText(),
          editor.page.tools.speedKeys(editor.speed()),
        ),
        extension: 'zip',
      };
    }
    const made = await exportOfRun(value);
    if (made) store.set({ frames: made.frames, seconds: made.seconds, fps: made.frames / made.seconds });
    return { blob: made?.blob ?? null, extension: value === 'gif' ? 'gif' : VIDEO_FORMATS[value].extension };
  }

  /**
   * @param {Blob | null} blob
   * @param {string} name
   */
  function saved(blob, name) {
    if (!blob) {
      status.textContent = 'Export cancelled.';
      return;
    }
    store.set({ fileName: name, bytes: blob.size, blob });
    const { fps, frames: made, seconds: took, encoder } = store.get();
    const speed = fps > 0 ? `, ${made} frames in ${took.toFixed(1)} s (${Math.round(fps)} frames a second)` : '';
    const named = encoder ? ` with ${encoder}` : '';
    status.textContent = `Saved ${name}${named}: ${blob.size} bytes${speed}.`;
    download(blob, name);
  }

  start.addEventListener('click', async () => {
    if (store.get().running) return;
    await editor.page.ready;
    const stem = fileStem(editor.text(), COMMAND_LETTERS);
    store.set({ running: true, frames: 0, total: 0, fps: 0, seconds: 0, encoder: '', error: '', blob: null });
    cancelled = false;
    start.disabled = true;
    status.textContent = '';
    try {
      if (editor.text() !== '' && !editor.editorText()) {
        const refusal = editor.textRefusal();
        throw new Error(`the text is not shown yet${refusal ? `: ${refusal}` : ''}`);
      }
      const { blob, extension } = await makeFile();
      saved(blob, `${stem}.${extension}`);
    } catch (error) {
      store.set({ error: error.message ?? String(error) });
      status.textContent = `The export failed: ${store.get().error}`;
    } finally {
      store.set({ running: false });
      start.disabled = false;
      cancel.hidden = true;
      bar.hidden = true;
    }
  });
}
