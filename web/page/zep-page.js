// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// zep's web page: runs the demo's module (zep.js, zep.wasm), shows its
// frames on the canvas (zep-scaler.js), hands it the viewer's keys, buttons,
// pause and steps (zep-controls.js), paces it to the page's refreshes, takes
// the viewer's own data files (zep-files.js) and keeps the page for offline
// use (zep-offline.js).
//
// The module calls back through `Module.page` (src/web/browser_page.cpp):
// it waits for refreshes and turns, takes keys and commands, presents
// pictures and writes its console. Everything the page knows is in
// `window.zep`, which the browser test reads.
//
// For other tools on the page (an ES module importing this one):
//   ready                      a promise, settled once the demo's module is
//                              loaded (rejected if it could not be)
//   restartWith({text, speed}) starts the demo again, with the viewer's data
//                              set as it stands, showing `text` (a string of
//                              characters 0-255, or a Uint8Array: a scroll
//                              text file's bytes, ending with z; null or
//                              left out: the text of the data set) at scroll
//                              speed `speed` (0-32; left out: the demo's
//                              own 5). Resolves to { ok: true } once started,
//                              or { ok: false, problem } when the text or
//                              speed is refused (a refused text: the demo
//                              starts again as it was).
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
// and for the editor (zep-editor.js):
//   demoModule()               the demo's module once ready, else null
//   dataDirectory              where the run's data set is in its files
//   holdRuns()                 ends the run and starts none until the
//                              function it resolves to is called: the
//                              module is free for a run of its own
//   keepForNextRuns({bytes, speed})  the text and speed of the runs to
//                              come, without starting one
//   delayFirstRun(promise)     the first run waits for it (a text that came
//                              with the page's address)
//   useDataFiles(files)        takes Files named ZEP.QX1 … ZEP.QX6 as the
//                              viewer's own, as a drop does, and starts again
//
// The test entry: index.html?test=1&frames=N[&keys=40:+,300:esc]
// runs the demo unpaced on its virtual clock to frame N - 1 and shows that
// frame, exactly as `zeptool record --frames N --keys ...` records it. The
// key script is read as written: a + in it is the + key.
import { setUpControls, showControls } from './zep-controls.js';
import { DATA_DIR, TEXT_DIR, ViewerFiles } from './zep-files.js';
import { keepOffline } from './zep-offline.js';
import { PICTURE_HEIGHT, PICTURE_WIDTH, Screen } from './zep-scaler.js';

const MAX_CONSOLE_CHARS = 4096;
const MAX_PENDING_KEYS = 64;
// zep_web_run's results besides the demo's own exit status.
const RUN_STOPPED = -1;
const RUN_REFUSED = -2;
// Module.page.takeCommand's answers (src/web/browser_page.cpp).
const COMMAND_NONE = -1;
const COMMAND_TOGGLE_PAUSE = 0;
const COMMAND_STEP_FRAME = 1;
// The status line is rewritten every so many refreshes (it is no live
// region: what a screen reader should hear goes to #announce, once).
const STATUS_REFRESHES = 10;
// The demo's scroll speed when it starts, and its range.
const START_SCROLL_SPEED = 5;
const MAX_SCROLL_SPEED = 32;
// Where the dock goes beside the picture: the spare width it needs (CSS px).
const SIDE_DOCK_PX = 200;
const CRISP_STORAGE_KEY = 'zep.crisp';

const $ = (id) => document.getElementById(id);
const app = $('app');
const stage = $('stage');
const canvas = $('screen');
const statusLine = $('status');
const positionSlider = $('position');
// The demo's frames a second, and the slider's reach until a run goes past
// it: ten minutes.
const DEMO_HZ = 70.086;
const POSITION_REACH = 42052;
export const panel = $('zep-panel');
const screen = new Screen(canvas);

// The address's own parameters, each as written: URLSearchParams would read
// a + as a space.
function addressParameter(name) {
  for (const part of location.search.slice(1).split('&')) {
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
const testEntry = addressParameter('test') === '1';
const testFrames = testEntry ? Number(addressParameter('frames') ?? '1') : 0;
const testKeys = testEntry ? (addressParameter('keys') ?? '') : '';

function storedCrisp() {
  try {
    return localStorage.getItem(CRISP_STORAGE_KEY) === '1';
  } catch {
    return false;
  }
}

// What the page knows, for the viewer's status line and for tests.
const state = {
  ready: false,
  running: false,
  runs: 0,           // runs started
  frames: 0,         // frames the machine handed over in this run
  speed: 0,          // the scroll speed after the last frame
  presents: 0,       // pictures put on the canvas in this run
  refreshes: 0,      // the page's refreshes since it loaded
  paused: false,     // the viewer paused the demo's clock (steps included)
  ended: false,      // the demo ended by itself (Esc, a missing file)
  exitStatus: null,  // its exit status then
  console: '',       // what the demo wrote to its console in this run
  textMode: false,   // the demo gave the screen back to the text mode
  testDone: false,   // the test entry reached its last frame
  unpacedFps: 0,     // frames a second of the test run
  runStartMs: 0,
  messages: [],      // the lines shown about the viewer's files
  notice: '',        // the notice over the picture, '' when none
  scale: null,       // where the picture lies on the canvas (zep-scaler.js)
  crisp: storedCrisp(),
  layout: '',
  loadFailed: false, // the module could not be loaded
  error: '',
};
window.zep = state;

let module = null;
let keyWords = null;
const pendingKeys = [];
const pendingCommands = [];
let refreshWaiter = null;
let hiddenSinceRefresh = false;
let stopRequested = false;
// The frame the viewer chose on the slider, for Module.page.takePosition; -1 none.
let pendingPosition = -1;
let currentRun = null;
let shownPicture = null;
// The viewer changed the speed: the new one is said once (a key script's
// changes are not).
let speedKeyPressed = false;
const frameListeners = new Set();
const turnWaiters = [];
const turnChannel = new MessageChannel();
turnChannel.port1.onmessage = () => {
  const resolve = turnWaiters.shift();
  if (resolve) resolve();
};

const files = new ViewerFiles();
// The scroll speed runs start at (restartWith sets it).
let startSpeed = START_SCROLL_SPEED;

// --- The module's page link ----------------------------------------------

const pageLink = {
  nextRefresh() {
    return new Promise((resolve) => {
      if (stopRequested) {
        resolve(performance.now());
      } else {
        refreshWaiter = resolve;
      }
    });
  },
  takeTurn() {
    return new Promise((resolve) => {
      turnWaiters.push(resolve);
      turnChannel.port2.postMessage(null);
    });
  },
  wasHidden() {
    const was = hiddenSinceRefresh;
    hiddenSinceRefresh = false;
    return was;
  },
  stopRequested() {
    return stopRequested;
  },
  takeKey() {
    return pendingKeys.length > 0 ? pendingKeys.shift() : -1;
  },
  takeCommand() {
    return pendingCommands.length > 0 ? pendingCommands.shift() : COMMAND_NONE;
  },
  takePosition() {
    const position = pendingPosition;
    pendingPosition = -1;
    return position;
  },
  pauseChanged(paused) {
    state.paused = paused;
    announce(paused ? 'Paused' : 'Going on');
    showState();
  },
  present(rgba) {
    const pixels = new Uint8ClampedArray(rgba);  // a copy: the module's memory may move
    shownPicture = new ImageData(pixels, PICTURE_WIDTH, PICTURE_HEIGHT);
    screen.show(shownPicture);
    state.textMode = false;
    ++state.presents;
    for (const listener of frameListeners) {
      listener({ frames: state.frames, speed: state.speed, picture: shownPicture });
    }
  },
  frameShown(frames, speed) {
    if (state.speed !== speed && speedKeyPressed) {
      speedKeyPressed = false;
      announce(`Speed ${speed}`);
    }
    state.frames = frames;
    state.speed = speed;
  },
  consoleOutput(text) {
    state.console = (state.console + text).slice(-MAX_CONSOLE_CHARS);
  },
  videoModeRestored() {
    // Back in the text mode: the picture is gone, as on the PC.
    shownPicture = null;
    screen.show(null);
    state.textMode = true;
  },
};

function onAnimationFrame(timestamp) {
  requestAnimationFrame(onAnimationFrame);
  ++state.refreshes;
  // A hidden page stops the demo's clock, even where the browser goes on
  // refreshing it.
  if (document.hidden) {
    hiddenSinceRefresh = true;
    return;
  }
  if (state.refreshes % STATUS_REFRESHES === 0) showStatus();
  if (refreshWaiter) {
    const resolve = refreshWaiter;
    refreshWaiter = null;
    resolve(timestamp);
  }
}

document.addEventListener('visibilitychange', () => {
  if (document.hidden) hiddenSinceRefresh = true;
});

// --- Layout and the picture's size -----------------------------------------

function chooseLayout() {
  const width = window.innerWidth;
  const height = window.innerHeight;
  let layout;
  if (document.fullscreenElement || document.body.classList.contains('filled')) {
    layout = 'overlay';
  } else if (height > width) {
    layout = 'below';
  } else if (width - (height * 4) / 3 >= SIDE_DOCK_PX) {
    layout = 'side';
  } else {
    layout = 'overlay';
  }
  if (state.layout !== layout) {
    state.layout = layout;
    document.body.dataset.layout = layout;
  }
}

let stageDevicePixels = null;
function fitCanvas() {
  const ratio = window.devicePixelRatio || 1;
  const box = stage.getBoundingClientRect();
  const width = stageDevicePixels?.width ?? Math.round(box.width * ratio);
  const height = stageDevicePixels?.height ?? Math.round(box.height * ratio);
  screen.fit(width, height, ratio, state.crisp);
  state.scale = screen.area;
}

const stageObserver = new ResizeObserver((entries) => {
  const entry = entries[entries.length - 1];
  // The browser's own device pixels where it says them, and says them
  // right (an emulated device-pixel ratio may not be in them).
  const device = entry.devicePixelContentBoxSize?.[0];
  const ratio = window.devicePixelRatio || 1;
  const agrees = device && Math.abs(device.inlineSize - entry.contentRect.width * ratio) <= 1 &&
                 Math.abs(device.blockSize - entry.contentRect.height * ratio) <= 1;
  stageDevicePixels = agrees ? { width: device.inlineSize, height: device.blockSize } : null;
  fitCanvas();
});
try {
  stageObserver.observe(stage, { box: 'device-pixel-content-box' });
} catch {
  stageObserver.observe(stage);
}
window.addEventListener('resize', () => {
  chooseLayout();
  fitCanvas();
});
// A change of the device pixel ratio (zoom, another screen) alone.
function watchPixelRatio() {
  const query = matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
  query.addEventListener('change', () => {
    fitCanvas();
    watchPixelRatio();
  }, { once: true });
}
watchPixelRatio();
new MutationObserver(() => {
  chooseLayout();
  fitCanvas();
}).observe(panel, { childList: true });

// --- Keys and controls ------------------------------------------------------

function pressKey(name) {
  if (!keyWords || !state.running || pendingKeys.length >= MAX_PENDING_KEYS) return;
  pendingKeys.push(keyWords[name]);
  if (name !== 'esc') speedKeyPressed = true;
  // The demo reads its keys as it makes frames: to end it, it goes on.
  if (name === 'esc' && state.paused) command(COMMAND_TOGGLE_PAUSE);
}

function command(code) {
  if (!state.running || testEntry) return;
  pendingCommands.push(code);
}

setUpControls(app, {
  key: (name) => {
    if (name === 'esc' && !state.running) return;
    pressKey(name);
  },
  togglePause: () => command(COMMAND_TOGGLE_PAUSE),
  step: () => command(COMMAND_STEP_FRAME),
  endOrRestart: () => {
    if (state.running) {
      pressKey('esc');
    } else if (state.ready) {
      startRun([]);
    }
  },
  toggleCrisp: () => {
    state.crisp = !state.crisp;
    try {
      localStorage.setItem(CRISP_STORAGE_KEY, state.crisp ? '1' : '0');
    } catch {
      // Not remembered where the browser keeps nothing (a private window).
    }
    fitCanvas();
    showState();
  },
  chooseFiles: () => $('files').click(),
});

$('files').addEventListener('change', (event) => {
  const chosen = Array.from(event.target.files);
  event.target.value = '';
  takeFiles(chosen);
});
$('builtin').addEventListener('click', useBuiltinData);
$('notice-builtin').addEventListener('click', useBuiltinData);
$('restart').addEventListener('click', () => startRun([]));
$('reload').addEventListener('click', () => location.reload());
$('dismiss').addEventListener('click', () => {
  $('messages').hidden = true;
  $('dock').classList.remove('has-messages');
});

// Files dropped anywhere on the page.
let dragDepth = 0;
document.addEventListener('dragenter', (event) => {
  if (!event.dataTransfer || !Array.from(event.dataTransfer.types).includes('Files')) return;
  ++dragDepth;
  $('drop-hint').hidden = false;
});
document.addEventListener('dragleave', () => {
  if (dragDepth > 0 && --dragDepth === 0) $('drop-hint').hidden = true;
});
document.addEventListener('dragover', (event) => event.preventDefault());
document.addEventListener('drop', (event) => {
  // A drop that a part of the page took already (the editor's font and
  // logo) only ends the drag here.
  const taken = event.defaultPrevented;
  event.preventDefault();
  dragDepth = 0;
  $('drop-hint').hidden = true;
  if (!taken && event.dataTransfer && event.dataTransfer.files.length > 0) {
    takeFiles(Array.from(event.dataTransfer.files));
  }
});

// --- Messages and status ----------------------------------------------------

function showMessages(items) {
  state.messages = items.map((item) => item.text);
  const list = $('message-list');
  list.replaceChildren(...items.map((item) => {
    const entry = document.createElement('li');
    entry.textContent = item.text;
    if (item.kind) entry.className = item.kind;
    return entry;
  }));
  $('messages').hidden = items.length === 0;
  $('dock').classList.toggle('has-messages', items.length > 0);
}

// Said once to a screen reader.
function announce(text) {
  $('announce').textContent = text;
}

function showStatus() {
  let text;
  if (!state.ready) {
    text = state.error || 'Loading…';
  } else if (state.running) {
    text = `Frame ${state.frames} · speed ${state.speed}${state.paused ? ' · paused' : ''}`;
  } else if (state.ended) {
    text = `Ended (exit status ${state.exitStatus})`;
  } else if (testEntry && state.testDone) {
    text = `Test run: frame ${state.frames - 1}, ${Math.round(state.unpacedFps)} frames a second`;
  } else {
    text = state.error;
  }
  if (statusLine.textContent !== text) statusLine.textContent = text;
  showPosition();
}

// The slider follows the run, except while the viewer holds it.
function showPosition() {
  positionSlider.disabled = !state.running || testEntry;
  if (positionSlider.matches(':active')) return;
  positionSlider.max = String(Math.max(POSITION_REACH, state.frames));
  positionSlider.value = String(state.frames);
  showPositionTime(state.frames);
}

function showPositionTime(frames) {
  const seconds = Math.floor(frames / DEMO_HZ);
  const text = `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}`;
  const output = $('position-time');
  if (output.textContent !== text) output.textContent = text;
  positionSlider.setAttribute('aria-valuetext', `${text}, frame ${frames}`);
}

positionSlider.addEventListener('input', () => showPositionTime(Number(positionSlider.value)));
positionSlider.addEventListener('change', () => {
  if (state.running && !testEntry) pendingPosition = Number(positionSlider.value);
});

function showState() {
  showStatus();
  showControls({ ready: state.ready, running: state.running, paused: state.paused, crisp: state.crisp });
}

function showNotice(text, consoleText, { offerBuiltin = false, reload = false } = {}) {
  state.notice = text;
  $('notice-text').textContent = text;
  $('console').textContent = consoleText;
  $('notice-builtin').hidden = !offerBuiltin;
  $('restart').hidden = reload;
  $('reload').hidden = !reload;
  $('notice').hidden = false;
  announce(text);
  (reload ? $('reload') : $('restart')).focus();  // Enter starts it again
}

function hideNotice() {
  state.notice = '';
  $('notice').hidden = true;
}

// --- The viewer's files -----------------------------------------------------

async function takeFiles(list) {
  if (!state.ready || list.length === 0) return;
  const notes = await files.takeIn(list);
  await startRun(notes);
}

async function useBuiltinData() {
  files.clear();
  keptForNextRuns = null;
  startSpeed = START_SCROLL_SPEED;
  await startRun([]);
}

// The keys that bring the demo from its own start speed to startSpeed, one
// a frame from frame 0, before the test entry's own.
function runKeyScript() {
  const change = startSpeed - START_SCROLL_SPEED;
  const key = change > 0 ? '+' : '-';
  const speedKeys = Array.from({ length: Math.abs(change) }, (_, frame) => `${frame}:${key}`);
  return [...speedKeys, ...(testKeys ? [testKeys] : [])].join(',');
}

// --- Runs -------------------------------------------------------------------

function fail(what) {
  state.error = `The demo failed: ${what}`;
  state.running = false;
  showState();
  showNotice(state.error, '');
}

async function stopRun() {
  if (!currentRun) return;
  stopRequested = true;
  if (refreshWaiter) {
    const resolve = refreshWaiter;
    refreshWaiter = null;
    resolve(performance.now());
  }
  await currentRun;
  stopRequested = false;
}

// Runs start one after the other, however fast the viewer drops files:
// the module runs one demo at a time.
// `change` (restartWith's): { bytes, speed }, bytes null for the data set's
// text. Resolves to { ok, problem }.
let starting = Promise.resolve();
function startRun(notes, change = null) {
  const started = starting.then(() => startNextRun(notes, change));
  starting = started.catch(() => {});
  return started;
}

async function startNextRun(notes, change) {
  if (!module) return { ok: false, problem: state.error };
  await stopRun();
  hideNotice();
  change = change ?? keptForNextRuns;
  keptForNextRuns = null;
  let result = { ok: true };
  if (change) {
    // Checked with the run stopped: the module's files are the run's.
    const problem = files.giveText(module, change.bytes);
    if (problem) {
      result = { ok: false, problem };
    } else {
      startSpeed = change.speed;
    }
  }
  let textName;
  try {
    textName = files.prepare(module, notes);
  } catch (error) {
    notes.push({ text: `The data files could not be prepared: ${error.message}`, kind: 'problem' });
    showMessages(notes);
    return { ok: false, problem: notes[notes.length - 1].text };
  }
  showMessages(notes);
  $('builtin').hidden = !files.hasData && !files.hasText && startSpeed === START_SCROLL_SPEED;

  Object.assign(state, {
    running: true, frames: 0, speed: 0, presents: 0, paused: false, ended: false,
    exitStatus: null, console: '', testDone: false, unpacedFps: 0, error: '',
    runStartMs: performance.now(),
  });
  ++state.runs;
  pendingKeys.length = 0;
  pendingCommands.length = 0;
  shownPicture = null;
  screen.show(null);
  showState();
  const run = module.ccall('zep_web_run', 'number',
    ['string', 'string', 'string', 'number', 'string'],
    [DATA_DIR, TEXT_DIR, textName, testFrames, runKeyScript()], { async: true });
  currentRun = run.then(finishRun, (error) => fail(error.message ?? error)).finally(() => {
    currentRun = null;
  });
  return result;
}

function finishRun(status) {
  state.running = false;
  state.paused = false;
  const seconds = (performance.now() - state.runStartMs) / 1000;
  if (status === RUN_STOPPED && stopRequested) return;  // another run follows
  if (status === RUN_REFUSED) {
    state.error = `The demo could not start: ${module.ccall('zep_web_error', 'string', [], [])}`;
    showNotice(state.error, '');
    showState();
    return;
  }
  if (testEntry) {
    state.testDone = true;
    state.unpacedFps = seconds > 0 ? state.frames / seconds : 0;
  }
  if (status >= 0) {
    state.ended = true;
    state.exitStatus = status;
    if (status === 0) {
      showNotice('The demo has ended.', '');
    } else {
      // The demo's own words, as it wrote them to its console.
      showNotice(`The demo stopped with exit status ${status}:`,
                 state.console.replace(/^\s+/, '').trimEnd(), { offerBuiltin: files.hasData });
    }
  }
  showState();
}

// The module did not load (zep.js or zep.wasm missing or damaged, a
// connection gone): said plainly, with a way to try again.
function loadFailed(detail) {
  if (state.loadFailed) return;
  console.error(`zep: the demo's module could not be loaded: ${detail}`);
  state.loadFailed = true;
  state.error = 'The demo could not be loaded';
  state.ready = false;
  module = null;
  showState();
  showNotice('The demo could not be loaded: its program did not arrive whole. ' +
             'Check the connection and reload the page.', '', { reload: true });
  readyReject(new Error(state.error));
}

// --- The API for other tools on the page -------------------------------------

let readyResolve;
let readyReject;
export const ready = new Promise((resolve, reject) => {
  readyResolve = resolve;
  readyReject = reject;
});
ready.catch(() => {});  // said on the page already

function textBytes(text) {
  if (text instanceof Uint8Array) return text;
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) {
    const code = text.charCodeAt(i);
    if (code > 0xFF) throw new RangeError(`character ${i} (U+${code.toString(16).toUpperCase()}) is not one of the PC's 256`);
    bytes[i] = code;
  }
  return bytes;
}

export async function restartWith({ text = null, speed = START_SCROLL_SPEED } = {}) {
  await ready;
  if (!Number.isInteger(speed) || speed < 0 || speed > MAX_SCROLL_SPEED) {
    return { ok: false, problem: `the speed must be a whole number from 0 to ${MAX_SCROLL_SPEED}` };
  }
  let bytes = null;
  if (text !== null) {
    try {
      bytes = textBytes(text);
    } catch (error) {
      return { ok: false, problem: error.message };
    }
  }
  return startRun([], { bytes, speed });
}

export function currentPicture() {
  if (!shownPicture) return null;
  return new ImageData(new Uint8ClampedArray(shownPicture.data), PICTURE_WIDTH, PICTURE_HEIGHT);
}

export function onFrame(callback) {
  frameListeners.add(callback);
  return () => frameListeners.delete(callback);
}

export const dataDirectory = DATA_DIR;

export function demoModule() {
  return module;
}

export function holdRuns() {
  let release;
  const released = new Promise((resolve) => {
    release = resolve;
  });
  const stopped = starting.then(() => stopRun());
  starting = stopped.then(() => released);
  return stopped.then(() => release);
}

export function useDataFiles(files) {
  return takeFiles(files);
}

// Taken in by the next run, which checks the text with the module's files
// free; a restartWith of its own or the built-in data set replace it.
let keptForNextRuns = null;
export function keepForNextRuns({ bytes, speed }) {
  keptForNextRuns = { bytes, speed };
}

// This module runs before DOMContentLoaded, by when the page's other
// module scripts have run and asked for their waits.
const firstRunWaits = [];
const documentParsed = new Promise((resolve) => {
  document.addEventListener('DOMContentLoaded', resolve, { once: true });
});
export function delayFirstRun(promise) {
  firstRunWaits.push(promise.catch(() => {}));
}

// --- Start ------------------------------------------------------------------

chooseLayout();
fitCanvas();
showState();
if (testEntry && !(Number.isInteger(testFrames) && testFrames > 0)) {
  state.error = 'The test entry needs frames=N with N a whole number above 0';
  showState();
  readyReject(new Error(state.error));
} else if (typeof createZepModule !== 'function') {
  loadFailed('zep.js did not load');
} else {
  createZepModule({
    page: pageLink,
    // The runtime's own words go to the console, not to the viewer.
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: (what) => {
      if (module) {
        fail(what);
      } else {
        loadFailed(what);
      }
    },
  }).then((instance) => {
    module = instance;
    const word = (index) => module.ccall('zep_web_key_word', 'number', ['number'], [index]);
    keyWords = { esc: word(0), plus: word(1), minus: word(2), keypadPlus: word(3), keypadMinus: word(4) };
    state.ready = true;
    requestAnimationFrame(onAnimationFrame);
    readyResolve();
    documentParsed.then(() => Promise.all(firstRunWaits)).then(() => startRun([]));
  }, (error) => {
    loadFailed(error.message ?? error);
  });
}
if (!testEntry) keepOffline();
