// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The editor's exports, made on the visitor's machine: a video (MP4 or
// WebM) of the demo run headless in the module on its virtual clock, faster
// than real time, with the choices of `zeptool record` (length, scale,
// 70.086 frames a second or 60, frames dropped or blended as `--resample`
// says),
// a progress bar with frames a second and Cancel; a PNG of the picture on
// the screen; and the data set with the text as a zip. File names come from
// the text's first words.
import { VIDEO_FORMATS, openVideo } from './zep-video.js';
import { keepsFrame, openGif } from './zep-gif.js';
import { storedZip } from './zep-zip.js';
import { callNowForString } from './zep-module.js';

const PICTURE_WIDTH = 320;
const PICTURE_HEIGHT = 200;
const DEMO_FPS = 25175000 / 359200;
const DEFAULT_FRAMES = 2100;  // 30 seconds, as README's example
const MAX_FRAMES = 700000;
const EXPORT_DIR = '/zep/export';
const EXPORT_TEXT = 'text';
const DATA_FILE_NAMES = ['ZEP.QX1', 'ZEP.QX2', 'ZEP.QX3', 'ZEP.QX4', 'ZEP.QX5', 'ZEP.QX6'];
const TEXT_FILE_NAME = 'SCROLL.TXT';
const README_NAME = 'README.TXT';
// The zip's README: the zeptool lines that play and record what it holds,
// with the keys of its speed (`keys`, a key script; '' at the start speed).
const readme = (keys) => `The data set of a zep scroller, and its scroll text.

Unpack it into a folder and run zep there: it reads ZEP.QX1 ... ZEP.QX6 from
the folder it runs in (its letters and its logo are in them). zep itself
shows its built-in text; the text of this scroller is SCROLL.TXT, which
zeptool plays and records:

    zeptool play --data . --text SCROLL.TXT
    zeptool record --data . --text SCROLL.TXT${keys ? ` --keys ${keys}` : ''} --frames 2100 -o scroller.mp4
`;
// The progress line is rewritten this often, and the page gets a turn.
const PROGRESS_MS = 100;
const RUN_REFUSED = -2;
const FILE_NAME_WORDS = 4;
const MAX_FILE_NAME_CHARS = 40;

const SCALES = ['1x1', '2x2', '3x3', '4x4', '5x6'];
const DEFAULT_SCALE = '2x2';
const RATES = [
  { value: 'demo', label: '70.086 a second (every frame)', fps: 0, pacing: 0 },
  { value: 'drop', label: '60 a second, each the frame on the screen as it begins (drop)', fps: 60, pacing: 0 },
  { value: 'blend', label: '60 a second, the frames it covers mixed, as the window blends (blend)', fps: 60, pacing: 1 },
];
const KINDS = [
  { value: 'mp4', label: VIDEO_FORMATS.mp4.label },
  { value: 'webm', label: VIDEO_FORMATS.webm.label },
  { value: 'gif', label: 'Animated GIF (every second frame)' },
  { value: 'png', label: 'PNG of the picture on the screen' },
  { value: 'zip', label: 'Data set and text (zip)' },
];

// The text's first words as a file name: the command letters are no words.
function fileStem(text) {
  const words = text.replace(/[abcdfgz]/g, ' ').toLowerCase().normalize('NFKD')
    .replace(/[\u0300-\u036f]/g, '').replace(/[^a-z0-9]+/g, ' ').trim().split(' ').filter(Boolean).slice(0, FILE_NAME_WORDS);
  const stem = words.join('-').slice(0, MAX_FILE_NAME_CHARS).replace(/-+$/, '');
  return stem || 'zep';
}

function download(blob, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60_000);
}

const element = (tag, props = {}, ...children) => {
  const node = document.createElement(tag);
  Object.assign(node, props);
  node.append(...children);
  return node;
};

function select(id, options, chosen) {
  const field = element('select', { id });
  field.append(...options.map((o) => element('option', { value: o.value, textContent: o.label, selected: o.value === chosen })));
  return field;
}

// `editor`: { page (zep-page.js's API), text(), speed(), speedKeys(speed), editorText(),
// textRefusal() }.
export function mountExport(panel, editor) {
  const state = {
    running: false,
    frames: 0,          // file frames made so far
    total: 0,
    fps: 0,             // file frames a second of the last export
    seconds: 0,
    fileName: '',
    bytes: 0,
    error: '',
    blob: null,         // the last file, for the test
  };
  window.zepExport = state;

  const kind = select('zep-export-kind', KINDS, 'mp4');
  const frames = element('input', { id: 'zep-export-frames', type: 'number', min: 1, max: MAX_FRAMES, value: DEFAULT_FRAMES });
  const seconds = element('span', { id: 'zep-export-seconds' });
  const scale = select('zep-export-scale', SCALES.map((s) => ({ value: s, label: s.replace('x', '×') })), DEFAULT_SCALE);
  const rate = select('zep-export-rate', RATES, 'demo');
  const start = element('button', { type: 'button', id: 'zep-export-start', textContent: 'Export' });
  const cancel = element('button', { type: 'button', id: 'zep-export-cancel', textContent: 'Cancel', hidden: true });
  const bar = element('progress', { id: 'zep-export-progress', max: 1, value: 0, hidden: true });
  const status = element('p', { id: 'zep-export-status', role: 'status' });

  const showSeconds = () => {
    seconds.textContent = ` frames (${(Number(frames.value) / DEMO_FPS).toFixed(1)} s)`;
  };
  frames.addEventListener('input', showSeconds);
  showSeconds();
  const showKind = () => {
    const video = kind.value === 'mp4' || kind.value === 'webm';
    frames.disabled = !video && kind.value !== 'gif';
    rate.disabled = !video;
    scale.disabled = kind.value === 'zip';
  };
  kind.addEventListener('change', showKind);
  showKind();

  panel.append(
    element('h3', { textContent: 'Export' }),
    element('p', { className: 'zep-row' }, element('label', {}, 'Make ', kind)),
    element('p', { className: 'zep-row' }, element('label', {}, 'Length ', frames), seconds),
    element('p', { className: 'zep-row' }, element('label', {}, 'Scale ', scale),
      element('label', {}, ' Rate ', rate)),
    element('p', { className: 'zep-row' }, start, cancel),
    bar,
    status,
  );

  let cancelled = false;
  cancel.addEventListener('click', () => {
    cancelled = true;
  });

  function parsedScale() {
    const [across, down] = scale.value.split('x').map(Number);
    return { across, down };
  }

  // The scroll text file of the export in the module's file system: the
  // editor's text, or '' for the built-in one.
  function writeText(module) {
    module.FS.mkdirTree(EXPORT_DIR);
    const bytes = editor.editorText();
    if (!bytes) return { name: '', bytes: null };
    module.FS.writeFile(`${EXPORT_DIR}/${EXPORT_TEXT}`, bytes);
    return { name: EXPORT_TEXT, bytes };
  }

  function wantedFrames() {
    const wanted = Number(frames.value);
    if (!(Number.isInteger(wanted) && wanted >= 1 && wanted <= MAX_FRAMES)) {
      throw new Error(`the length must be a whole number of frames from 1 to ${MAX_FRAMES}`);
    }
    return wanted;
  }

  // Runs the demo headless for `demoFrames` frames, handing `take(rgba,
  // index)` each frame of the file (resampled to `fps` with `pacing`, or
  // every frame when fps is 0); the page's own runs wait meanwhile. Resolves
  // to the number of file frames, or null when cancelled.
  let exportBegan = 0;
  async function runExport(module, { demoFrames, fps, pacing, speed, take }) {
    const text = writeText(module);
    const release = await editor.page.holdRuns();
    exportBegan = performance.now();
    let lastShown = exportBegan;
    module.zepExport = {
      async frame(rgba, index) {
        if (cancelled) return false;
        await take(rgba, index);
        state.frames = index + 1;
        const now = performance.now();
        if (now - lastShown >= PROGRESS_MS) {
          lastShown = now;
          showProgress(now - exportBegan);
          await new Promise((resolve) => setTimeout(resolve, 0));
        }
        return !cancelled;
      },
    };
    let made;
    try {
      made = await module.ccall('zep_web_export', 'number',
        ['string', 'string', 'string', 'number', 'string', 'number', 'number'],
        [editor.page.dataDirectory, EXPORT_DIR, text.name, demoFrames, editor.speedKeys(speed), fps, pacing],
        { async: true });
    } finally {
      module.zepExport = null;
      release();
    }
    if (made === RUN_REFUSED) throw new Error(callNowForString(module, 'zep_web_error'));
    if (cancelled) return null;
    if (made === 0) throw new Error('the demo made no frames: a data file is missing (the messages above say which)');
    state.frames = made;
    return made;
  }

  // The export's time, from its first frame to its file.
  function finishTiming() {
    state.seconds = (performance.now() - exportBegan) / 1000;
    state.fps = state.frames / state.seconds;
  }

  async function exportVideo(module, format, speed) {
    const wanted = wantedFrames();
    const chosenRate = RATES.find((r) => r.value === rate.value);
    const fps = chosenRate.fps || DEMO_FPS;
    state.total = chosenRate.fps ? Math.ceil((wanted * chosenRate.fps) / DEMO_FPS) : wanted;
    const video = await openVideo(format, parsedScale(), fps);
    let made;
    try {
      made = await runExport(module, {
        demoFrames: wanted, fps: chosenRate.fps, pacing: chosenRate.pacing, speed,
        take: (rgba, index) => video.add(rgba, index),
      });
    } catch (error) {
      video.cancel();
      throw error;
    }
    if (made === null) {
      video.cancel();
      return null;
    }
    const bytes = await video.finish();
    finishTiming();
    return new Blob([bytes], { type: format.mime });
  }

  async function exportGif(module, speed) {
    const wanted = wantedFrames();
    state.total = wanted;
    const gif = openGif(parsedScale());
    const made = await runExport(module, {
      demoFrames: wanted, fps: 0, pacing: 0, speed,
      take: (rgba, index) => {
        if (keepsFrame(index)) gif.add(rgba, index);
      },
    });
    if (made === null) return null;
    const blob = gif.finish(made);
    finishTiming();
    return blob;
  }

  function showProgress(elapsedMs) {
    bar.value = state.total > 0 ? state.frames / state.total : 0;
    const fps = state.frames / (elapsedMs / 1000);
    status.textContent = `Frame ${state.frames} of ${state.total} · ${Math.round(fps)} frames a second`;
  }

  async function pngOfScreen() {
    const picture = editor.page.currentPicture();
    if (!picture) throw new Error('there is no picture on the screen now');
    const { across, down } = parsedScale();
    const small = new OffscreenCanvas(PICTURE_WIDTH, PICTURE_HEIGHT);
    small.getContext('2d').putImageData(picture, 0, 0);
    const canvas = new OffscreenCanvas(PICTURE_WIDTH * across, PICTURE_HEIGHT * down);
    const context = canvas.getContext('2d');
    context.imageSmoothingEnabled = false;
    context.drawImage(small, 0, 0, canvas.width, canvas.height);
    return canvas.convertToBlob({ type: 'image/png' });
  }

  function dataSetZip(module) {
    const files = DATA_FILE_NAMES.map((name) => ({ name, bytes: module.FS.readFile(`${editor.page.dataDirectory}/${name}`) }));
    const text = editor.editorText();
    if (text) files.push({ name: TEXT_FILE_NAME, bytes: text });
    const keys = editor.speedKeys(editor.speed());
    files.push({ name: README_NAME, bytes: new TextEncoder().encode(readme(keys).replaceAll('\n', '\r\n')) });
    return storedZip(files);
  }

  start.addEventListener('click', async () => {
    if (state.running) return;
    await editor.page.ready;
    const module = editor.page.demoModule();
    const stem = fileStem(editor.text());
    Object.assign(state, { running: true, frames: 0, total: 0, fps: 0, seconds: 0, error: '', blob: null });
    cancelled = false;
    start.disabled = true;
    status.textContent = '';
    let blob = null;
    let name = '';
    try {
      if (editor.text() !== '' && !editor.editorText()) {
        const refusal = editor.textRefusal();
        throw new Error(`the text is not shown yet${refusal ? `: ${refusal}` : ''}`);
      }
      if (kind.value === 'png') {
        blob = await pngOfScreen();
        name = `${stem}.png`;
      } else if (kind.value === 'zip') {
        blob = dataSetZip(module);
        name = `${stem}.zip`;
      } else if (kind.value === 'gif') {
        cancel.hidden = false;
        bar.hidden = false;
        bar.value = 0;
        const speed = editor.speed();
        try {
          blob = await exportGif(module, speed);
        } finally {
          await editor.page.restartWith({ text: editor.editorText(), speed });
        }
        name = `${stem}.gif`;
      } else {
        const format = VIDEO_FORMATS[kind.value];
        cancel.hidden = false;
        bar.hidden = false;
        bar.value = 0;
        const speed = editor.speed();
        try {
          blob = await exportVideo(module, format, speed);
        } finally {
          // The demo starts again, with the editor's text if it has one.
          await editor.page.restartWith({ text: editor.editorText(), speed });
        }
        name = `${stem}.${format.extension}`;
      }
      if (blob) {
        state.fileName = name;
        state.bytes = blob.size;
        state.blob = blob;
        const speed = state.fps > 0 ? `, ${state.frames} frames in ${state.seconds.toFixed(1)} s ` +
                                      `(${Math.round(state.fps)} frames a second)` : '';
        status.textContent = `Saved ${name}: ${blob.size} bytes${speed}.`;
        download(blob, name);
      } else {
        status.textContent = 'Export cancelled.';
      }
    } catch (error) {
      state.error = error.message ?? String(error);
      status.textContent = `The export failed: ${state.error}`;
    } finally {
      state.running = false;
      start.disabled = false;
      cancel.hidden = true;
      bar.hidden = true;
    }
  });
}
