// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// zep's web page: runs the demo's module (zep.js, zep.wasm), shows its
// frames on the canvas (zep-scaler.js), hands it the viewer's keys, buttons,
// pause and steps (zep-controls.js), paces it to the page's refreshes
// (zep-runs.js), takes the viewer's own data files (zep-files.js,
// zep-drop.js), mounts the editor (zep-editor.js) and keeps the page for
// offline use (zep-offline.js). This is the page's entry, its one module
// with effects: every other is imports and exports. What the page knows is
// in its store, drawn by zep-view.js; window.zep shows it to the browser
// tests, which read it (it is no API: zep-page.js is).
import { COMMAND_STEP_FRAME, COMMAND_TOGGLE_PAUSE } from './zep-facts.js';
import { readTestEntry } from './zep-address.js';
import { setUpControls } from './zep-controls.js';
import { byId } from './zep-dom.js';
import { takeDroppedFiles } from './zep-drop.js';
import { mountEditor } from './zep-editor.js';
import { ViewerFiles } from './zep-files.js';
import { followLayout } from './zep-layout.js';
import { keepOffline } from './zep-offline.js';
import { followPosition } from './zep-position.js';
import * as page from './zep-page.js';
import { createRuns, initialPageState } from './zep-runs.js';
import { Screen } from './zep-scaler.js';
import { createStore } from './zep-store.js';
import { announce, dismissMessages, drawPage } from './zep-view.js';

const CRISP_STORAGE_KEY = 'zep.crisp';

function storedCrisp() {
  try {
    return localStorage.getItem(CRISP_STORAGE_KEY) === '1';
  } catch {
    return false;
  }
}

const entry = readTestEntry(location.search);
const store = createStore(initialPageState(storedCrisp()));
Object.defineProperty(window, 'zep', {
  get: () => ({ ...store.get(), messages: store.get().messages.map((note) => note.text) }),
  configurable: true,
});
const screen = new Screen(/** @type {HTMLCanvasElement} */ (byId('screen')));
const runs = createRuns({ store, screen, files: new ViewerFiles(), entry, announce });
page.providePage({ runs, store, panel: byId('zep-panel') });

drawPage(store, entry.on);
followLayout(store, screen);

setUpControls(byId('app'), {
  key: (name) => {
    if (name === 'esc' && !store.get().running) return;
    runs.pressKey(name);
  },
  togglePause: () => runs.command(COMMAND_TOGGLE_PAUSE),
  step: () => runs.command(COMMAND_STEP_FRAME),
  endOrRestart: () => {
    if (store.get().running) {
      runs.pressKey('esc');
    } else if (store.get().ready) {
      runs.startRun([]);
    }
  },
  toggleCrisp: () => {
    const crisp = !store.get().crisp;
    try {
      localStorage.setItem(CRISP_STORAGE_KEY, crisp ? '1' : '0');
    } catch {
      // Not remembered where the browser keeps nothing (a private window).
    }
    store.set({ crisp });
  },
  chooseFiles: () => byId('files').click(),
});
takeDroppedFiles(runs.takeFiles);
followPosition(runs.goTo);
byId('builtin').addEventListener('click', runs.useBuiltinData);
byId('notice-builtin').addEventListener('click', runs.useBuiltinData);
byId('restart').addEventListener('click', () => runs.startRun([]));
byId('reload').addEventListener('click', () => location.reload());
byId('dismiss').addEventListener('click', dismissMessages);
document.addEventListener('visibilitychange', () => {
  if (document.hidden) runs.pageHidden();
});

mountEditor(byId('controls'));

// The module did not load (zep.js or zep.wasm missing or damaged, a
// connection gone): said plainly, with a way to try again.
/** @param {string} detail */
function loadFailed(detail) {
  if (store.get().loadFailed) return;
  console.error(`zep: the demo's module could not be loaded: ${detail}`);
  const error = 'The demo could not be loaded';
  runs.useModule(null);
  store.set({ loadFailed: true, error, ready: false });
  runs.showNotice(
    'The demo could not be loaded: its program did not arrive whole. Check the connection and reload the page.',
    { reload: true },
  );
  page.settleReady(new Error(error));
}

// Other module scripts of the page have run, and asked for their waits, by
// DOMContentLoaded.
const documentParsed = new Promise((resolve) => {
  document.addEventListener('DOMContentLoaded', resolve, { once: true });
});

/** @param {number} timestamp */
function onAnimationFrame(timestamp) {
  requestAnimationFrame(onAnimationFrame);
  runs.refreshed(timestamp);
}

if (entry.problem) {
  store.set({ error: entry.problem });
  page.settleReady(new Error(entry.problem));
} else if (typeof createZepModule !== 'function') {
  loadFailed('zep.js did not load');
} else {
  createZepModule({
    page: runs.pageLink,
    // The runtime's own words go to the console, not to the viewer.
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: (what) => {
      if (runs.module()) {
        runs.fail(what);
      } else {
        loadFailed(what);
      }
    },
  }).then(
    (instance) => {
      runs.useModule(instance);
      store.set({ ready: true });
      requestAnimationFrame(onAnimationFrame);
      page.settleReady(null);
      documentParsed.then(() => page.firstRunWaitsFor()).then(() => runs.startRun([]));
    },
    (error) => {
      loadFailed(error.message ?? error);
    },
  );
}
if (!entry.on) keepOffline();
