// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The demo's runs on the screen, in the page's module: one at a time, each
// on the data set and text of the viewer's files (zep-files.js) as they
// stand, at the speed the page was asked for; the link the module calls
// back through (Module.page, src/web/browser/browser_page.cpp), which waits
// for the page's refreshes and turns, takes its keys and commands and
// presents its pictures; and what the page's API (zep-page.js) offers the
// other parts of the page. This is the one holder of the screen's run (the
// module's run made by zep_web_run_make, src/web/browser/browser_run.hpp):
// the editor's text swaps go to it through swapText. Exports run in a
// module of their own (zep-export-module.js) and never stop it.
// Everything it knows goes to the page's store.
import {
  COMMAND_NONE,
  COMMAND_TOGGLE_PAUSE,
  KEY_WORDS,
  MAX_SCROLL_SPEED,
  MIN_SCROLL_SPEED,
  PICTURE_HEIGHT,
  PICTURE_WIDTH,
  RUN_REFUSED,
  RUN_STOPPED,
  START_SCROLL_SPEED,
} from './zep-facts.js';
import { DATA_DIR, TEXT_DIR } from './zep-files.js';
import { joinKeyScripts } from './zep-keys.js';
import { callNow, callNowForString } from './zep-module.js';
import * as moduleTools from './zep-tools.js';

const MAX_CONSOLE_CHARS = 4096;
const MAX_PENDING_KEYS = 64;

/**
 * @typedef {{ text: string, kind?: string }} Note a line about the viewer's files
 *
 * @typedef {object} PageState what the page knows, for its views and its test hook
 * @property {boolean} ready the module is loaded
 * @property {boolean} running a run is going
 * @property {number} runs runs started
 * @property {number} frames frames the machine handed over in this run
 * @property {number} speed the scroll speed after the last frame
 * @property {number} presents pictures put on the canvas in this run
 * @property {number} refreshes the page's refreshes since it loaded
 * @property {boolean} paused the viewer paused the demo's clock (steps included)
 * @property {number} goingTo the frame the viewer sent the run to, until the run shows the one after it; -1 for none
 * @property {boolean} ended the demo ended by itself (Esc, a missing file)
 * @property {number | null} exitStatus its exit status then
 * @property {string} console what the demo wrote to its console in this run
 * @property {boolean} textMode the demo gave the screen back to the text mode
 * @property {boolean} testDone the test entry reached its last frame
 * @property {number} unpacedFps frames a second of the test run
 * @property {number} runStartMs when this run started
 * @property {ReadonlyArray<Note>} messages the lines shown about the viewer's files
 * @property {string} notice the notice over the picture, '' when none
 * @property {string} noticeConsole the demo's console under the notice
 * @property {boolean} noticeOffersBuiltin the notice offers the built-in data set
 * @property {boolean} noticeReload the notice offers a reload, not a new run
 * @property {boolean} offersBuiltin the viewer's own files or speed are in use
 * @property {object | null} scale where the picture lies on the canvas (zep-scaler.js)
 * @property {boolean} crisp whole factors only
 * @property {string} layout where the dock is (zep-layout.js)
 * @property {boolean} loadFailed the module could not be loaded
 * @property {string} error what went wrong, '' when nothing
 */

/** @returns {PageState} */
export function initialPageState(crisp) {
  return {
    ready: false,
    running: false,
    runs: 0,
    frames: 0,
    speed: 0,
    presents: 0,
    refreshes: 0,
    paused: false,
    goingTo: -1,
    ended: false,
    exitStatus: null,
    console: '',
    textMode: false,
    testDone: false,
    unpacedFps: 0,
    runStartMs: 0,
    messages: [],
    notice: '',
    noticeConsole: '',
    noticeOffersBuiltin: false,
    noticeReload: false,
    offersBuiltin: false,
    scale: null,
    crisp,
    layout: '',
    loadFailed: false,
    error: '',
  };
}

/**
 * @typedef {object} RunChange what restartWith and keepForNextRuns ask for
 * @property {Uint8Array | null} bytes the text's bytes, null for the data set's
 * @property {number} speed the scroll speed to start at
 */

/**
 * The runs of the demo and the module's page link.
 * @param {object} parts
 * @param {import('./zep-store.js').Store<PageState>} parts.store
 * @param {import('./zep-scaler.js').Screen} parts.screen
 * @param {import('./zep-files.js').ViewerFiles} parts.files
 * @param {import('./zep-address.js').TestEntry} parts.entry
 * @param {(text: string) => void} parts.announce says a text once to a screen reader
 */
export function createRuns({ store, screen, files, entry, announce }) {
  /** @type {import('./zep-module.js').ZepModule | null} */
  let module = null;
  /** @type {number[]} */
  const pendingKeys = [];
  /** @type {number[]} */
  const pendingCommands = [];
  /** @type {((timestamp: number) => void) | null} */
  let refreshWaiter = null;
  let hiddenSinceRefresh = false;
  let stopRequested = false;
  /** @type {Promise<void> | null} */
  let currentRun = null;
  // The module's run going on the screen (its address), 0 for none.
  let heldRun = 0;
  /** @type {ImageData | null} */
  let shownPicture = null;
  // The frame the viewer chose on the position slider, for
  // Module.page.takePosition; -1 for none.
  let pendingPosition = -1;
  // The viewer changed the speed: the new one is said once (a key script's
  // changes are not).
  let speedKeyPressed = false;
  const frameListeners = new Set();
  /** @type {Array<() => void>} */
  const turnWaiters = [];
  const turnChannel = new MessageChannel();
  turnChannel.port1.onmessage = () => {
    const resolve = turnWaiters.shift();
    if (resolve) resolve();
  };
  // The scroll speed runs start at (restartWith sets it).
  let startSpeed = START_SCROLL_SPEED;
  // Taken in by the next run, which checks the text with the module's files
  // free; a restartWith of its own or the built-in data set replace it.
  /** @type {RunChange | null} */
  let keptForNextRuns = null;

  /** @type {import('./zep-module.js').PageLink} */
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
      store.set({ paused });
      announce(paused ? 'Paused' : 'Going on');
    },
    present(rgba) {
      const pixels = new Uint8ClampedArray(rgba); // a copy: the module's memory may move
      shownPicture = new ImageData(pixels, PICTURE_WIDTH, PICTURE_HEIGHT);
      screen.show(shownPicture);
      const state = store.get();
      store.set({ textMode: false, presents: state.presents + 1 });
      for (const listener of frameListeners) {
        listener({ frames: state.frames, speed: state.speed, picture: shownPicture });
      }
    },
    frameShown(frames, speed) {
      if (store.get().speed !== speed && speedKeyPressed) {
        speedKeyPressed = false;
        announce(`Speed ${speed}`);
      }
      // Once there, a run goes on just after the frame it was sent to.
      const { goingTo } = store.get();
      store.set({ frames, speed, goingTo: goingTo >= 0 && frames !== goingTo + 1 ? goingTo : -1 });
    },
    consoleOutput(text) {
      store.set({ console: (store.get().console + text).slice(-MAX_CONSOLE_CHARS) });
    },
    videoModeRestored() {
      // Back in the text mode: the picture is gone, as on the PC.
      shownPicture = null;
      screen.show(null);
      store.set({ textMode: true });
    },
  };

  // Each refresh of the page, which the paced run waits for.
  /** @param {number} timestamp */
  function refreshed(timestamp) {
    store.set({ refreshes: store.get().refreshes + 1 });
    // A hidden page stops the demo's clock, even where the browser goes on
    // refreshing it.
    if (document.hidden) {
      hiddenSinceRefresh = true;
      return;
    }
    if (refreshWaiter) {
      const resolve = refreshWaiter;
      refreshWaiter = null;
      resolve(timestamp);
    }
  }

  function pageHidden() {
    hiddenSinceRefresh = true;
  }

  // --- Keys and commands ------------------------------------------------------

  /** @param {keyof typeof KEY_WORDS} name */
  function pressKey(name) {
    const state = store.get();
    if (!module || !state.running || pendingKeys.length >= MAX_PENDING_KEYS) return;
    pendingKeys.push(KEY_WORDS[name]);
    if (name !== 'esc') speedKeyPressed = true;
    // The demo reads its keys as it makes frames: to end it, it goes on.
    if (name === 'esc' && state.paused) command(COMMAND_TOGGLE_PAUSE);
  }

  /** @param {number} frame the position the viewer chose */
  function goTo(frame) {
    if (!store.get().running || entry.on) return;
    pendingPosition = frame;
    store.set({ goingTo: frame });
  }

  /** @param {number} code */
  function command(code) {
    if (!store.get().running || entry.on) return;
    pendingCommands.push(code);
  }

  // --- Runs ---------------------------------------------------------------------

  /** @param {string} what */
  function fail(what) {
    const error = `The demo failed: ${what}`;
    store.set({ error, running: false });
    showNotice(error);
  }

  /**
   * @param {string} text
   * @param {{ console?: string, offerBuiltin?: boolean, reload?: boolean }} [more]
   */
  function showNotice(text, { console = '', offerBuiltin = false, reload = false } = {}) {
    store.set({ notice: text, noticeConsole: console, noticeOffersBuiltin: offerBuiltin, noticeReload: reload });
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

  // A run starts once the one before it has stopped. Of the starts asked for
  // meanwhile only the newest is made, with the notes of all and the newest
  // change asked for (each caller is told its outcome): however fast the
  // viewer types or drops files, the demo starts again once, not once each.
  /**
   * @typedef {object} AskedStart
   * @property {Note[]} notes
   * @property {RunChange | null} change
   * @property {Array<{ resolve: (result: { ok: boolean, problem?: string }) => void,
   *   reject: (error: unknown) => void }>} callers
   */
  /** @type {AskedStart | null} */
  let askedStart = null;
  let startsGoing = false;
  /**
   * @param {Note[]} notes
   * @param {RunChange | null} [change] restartWith's
   * @returns {Promise<{ ok: boolean, problem?: string }>}
   */
  function startRun(notes, change = null) {
    return new Promise((resolve, reject) => {
      if (askedStart) {
        askedStart.notes = [...askedStart.notes, ...notes];
        askedStart.change = change ?? askedStart.change;
        askedStart.callers.push({ resolve, reject });
      } else {
        askedStart = { notes, change, callers: [{ resolve, reject }] };
      }
      if (!startsGoing) startAsked();
    });
  }

  async function startAsked() {
    startsGoing = true;
    while (askedStart) {
      const { notes, change, callers } = askedStart;
      askedStart = null;
      try {
        const result = await startNextRun(notes, change);
        for (const caller of callers) caller.resolve(result);
      } catch (error) {
        for (const caller of callers) caller.reject(error);
      }
    }
    startsGoing = false;
  }

  /**
   * @param {Note[]} notes
   * @param {RunChange | null} change
   * @returns {Promise<{ ok: boolean, problem?: string }>}
   */
  async function startNextRun(notes, change) {
    if (!module) return { ok: false, problem: store.get().error };
    await stopRun();
    store.set({ notice: '' });
    change = change ?? keptForNextRuns;
    keptForNextRuns = null;
    /** @type {{ ok: boolean, problem?: string }} */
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
      store.set({ messages: notes });
      return { ok: false, problem: notes[notes.length - 1].text };
    }
    store.set({
      messages: notes,
      offersBuiltin: files.hasData || files.hasText || startSpeed !== START_SCROLL_SPEED,
    });
    pendingKeys.length = 0;
    pendingCommands.length = 0;
    shownPicture = null;
    screen.show(null);
    store.set({
      running: true,
      frames: 0,
      speed: 0,
      presents: 0,
      paused: false,
      goingTo: -1,
      ended: false,
      exitStatus: null,
      console: '',
      testDone: false,
      unpacedFps: 0,
      error: '',
      runStartMs: performance.now(),
      runs: store.get().runs + 1,
    });
    const keys = joinKeyScripts(moduleTools.speedKeys(module, startSpeed), entry.keys);
    const made = callNow(module, 'zep_web_run_make', DATA_DIR, TEXT_DIR, textName, entry.frames, keys);
    if (made === 0) {
      finishRun(RUN_REFUSED);
      return result;
    }
    heldRun = made;
    const loaded = module;
    currentRun = loaded
      .ccall('zep_web_run', 'number', ['number'], [made], { async: true })
      .then(
        (status) => {
          heldRun = 0;
          callNow(loaded, 'zep_web_run_free', made);
          finishRun(status);
        },
        (error) => {
          heldRun = 0;
          fail(error.message ?? error);
        },
      )
      .finally(() => {
        currentRun = null;
      });
    return result;
  }

  /** @param {number} status */
  function finishRun(status) {
    const seconds = (performance.now() - store.get().runStartMs) / 1000;
    store.set({ running: false, paused: false, goingTo: -1 });
    if (status === RUN_STOPPED && stopRequested) return; // another run follows
    if (status === RUN_REFUSED) {
      const error = `The demo could not start: ${callNowForString(module, 'zep_web_error')}`;
      store.set({ error });
      showNotice(error);
      return;
    }
    if (entry.on) {
      const frames = store.get().frames;
      store.set({ testDone: true, unpacedFps: seconds > 0 ? frames / seconds : 0 });
    }
    if (status >= 0) {
      store.set({ ended: true, exitStatus: status });
      if (status === 0) {
        showNotice('The demo has ended.');
      } else {
        // The demo's own words, as it wrote them to its console.
        showNotice(`The demo stopped with exit status ${status}:`, {
          console: store.get().console.replace(/^\s+/, '').trimEnd(),
          offerBuiltin: files.hasData,
        });
      }
    }
  }

  // --- The viewer's files ---------------------------------------------------------

  /** @param {File[]} list */
  async function takeFiles(list) {
    if (!store.get().ready || list.length === 0) return;
    const notes = await files.takeIn(list);
    await startRun(notes);
  }

  async function useBuiltinData() {
    files.clear();
    keptForNextRuns = null;
    startSpeed = START_SCROLL_SPEED;
    await startRun([]);
  }

  // --- What the page's API offers ---------------------------------------------------

  /**
   * @param {{ text?: string | Uint8Array | null, speed?: number }} [change]
   * @returns {Promise<{ ok: boolean, problem?: string }>}
   */
  async function restartWith({ text = null, speed = START_SCROLL_SPEED } = {}) {
    if (!Number.isInteger(speed) || speed < MIN_SCROLL_SPEED || speed > MAX_SCROLL_SPEED) {
      return {
        ok: false,
        problem: `the speed must be a whole number from ${MIN_SCROLL_SPEED} to ${MAX_SCROLL_SPEED}`,
      };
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

  function currentPicture() {
    if (!shownPicture) return null;
    return new ImageData(new Uint8ClampedArray(shownPicture.data), PICTURE_WIDTH, PICTURE_HEIGHT);
  }

  /** @param {(frame: { frames: number, speed: number, picture: ImageData }) => void} callback */
  function onFrame(callback) {
    frameListeners.add(callback);
    return () => frameListeners.delete(callback);
  }

  /**
   * The screen's run goes on with the text `bytes` from its first byte;
   * false when no run is going or the module refuses the text.
   * @param {Uint8Array} bytes
   */
  function swapText(bytes) {
    if (!module || heldRun === 0) return false;
    return moduleTools.swapText(module, heldRun, bytes);
  }

  /** @param {RunChange} change */
  function keepForNextRuns({ bytes, speed }) {
    keptForNextRuns = { bytes, speed };
  }

  return {
    pageLink,
    refreshed,
    pageHidden,
    pressKey,
    command,
    goTo,
    startRun,
    takeFiles,
    useBuiltinData,
    fail,
    showNotice,
    restartWith,
    currentPicture,
    onFrame,
    swapText,
    keepForNextRuns,
    /** @param {import('./zep-module.js').ZepModule | null} loaded */
    useModule(loaded) {
      module = loaded;
    },
    module: () => module,
  };
}

/**
 * A text as the PC's bytes: a string of characters 0-255, or the bytes as
 * they are.
 * @param {string | Uint8Array} text
 * @returns {Uint8Array}
 */
export function textBytes(text) {
  if (text instanceof Uint8Array) return text;
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) {
    const code = text.charCodeAt(i);
    if (code > 0xff) {
      throw new RangeError(`character ${i} (U+${code.toString(16).toUpperCase()}) is not one of the PC's 256`);
    }
    bytes[i] = code;
  }
  return bytes;
}
