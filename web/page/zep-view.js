// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The page drawn from its store: the status line and the position slider,
// the dock's buttons, the notice over the picture, the messages about the viewer's files and the
// way back to the built-in data. Nothing else writes them.
import { showControls } from './zep-controls.js';
import { byId, element } from './zep-dom.js';
import { showPosition } from './zep-position.js';
import { changedIn } from './zep-store.js';

// The status line is rewritten every so many refreshes (it is no live
// region: what a screen reader should hear goes to #announce, once).
const STATUS_REFRESHES = 10;
const STATUS_KEYS = /** @type {const} */ (['ready', 'running', 'paused', 'ended', 'exitStatus', 'testDone', 'error']);
const CONTROL_KEYS = /** @type {const} */ (['ready', 'runs', 'running', 'paused', 'crisp']);
const NOTICE_KEYS = /** @type {const} */ (['notice', 'noticeConsole', 'noticeOffersBuiltin', 'noticeReload']);

/**
 * Said once to a screen reader.
 * @param {string} text
 */
export function announce(text) {
  byId('announce').textContent = text;
}

/**
 * @param {import('./zep-runs.js').PageState} state
 * @param {boolean} testEntry
 */
export function statusText(state, testEntry) {
  // Loading until the first run starts.
  if (!state.ready || (state.runs === 0 && !state.error)) return state.error || 'Loading…';
  if (state.running) return `Frame ${state.frames} · speed ${state.speed}${state.paused ? ' · paused' : ''}`;
  if (state.ended) return `Ended (exit status ${state.exitStatus})`;
  if (testEntry && state.testDone) {
    return `Test run: frame ${state.frames - 1}, ${Math.round(state.unpacedFps)} frames a second`;
  }
  return state.error;
}

/**
 * Draws the page from `store` now and after each change.
 * @param {import('./zep-store.js').Store<import('./zep-runs.js').PageState>} store
 * @param {boolean} testEntry
 */
export function drawPage(store, testEntry) {
  const statusLine = byId('status');

  /** @param {import('./zep-runs.js').PageState} state */
  function showStatus(state) {
    const text = statusText(state, testEntry);
    if (statusLine.textContent !== text) statusLine.textContent = text;
    showPosition(state, testEntry);
  }

  /** @param {import('./zep-runs.js').PageState} state */
  function showMessages(state) {
    const items = state.messages;
    byId('message-list').replaceChildren(
      ...items.map((item) => element('li', { textContent: item.text, ...(item.kind ? { className: item.kind } : {}) })),
    );
    byId('messages').hidden = items.length === 0;
    byId('dock').classList.toggle('has-messages', items.length > 0);
  }

  /** @param {import('./zep-runs.js').PageState} state */
  function showNotice(state) {
    if (!state.notice) {
      byId('notice').hidden = true;
      return;
    }
    byId('notice-text').textContent = state.notice;
    byId('console').textContent = state.noticeConsole;
    byId('notice-builtin').hidden = !state.noticeOffersBuiltin;
    byId('restart').hidden = state.noticeReload;
    byId('reload').hidden = !state.noticeReload;
    byId('notice').hidden = false;
    announce(state.notice);
    byId(state.noticeReload ? 'reload' : 'restart').focus(); // Enter starts it again
  }

  // Start again is offered once the first run has started.
  /** @param {import('./zep-runs.js').PageState} state */
  const showControlsOf = (state) =>
    showControls({
      ready: state.ready && state.runs > 0,
      running: state.running,
      paused: state.paused,
      crisp: state.crisp,
    });

  store.subscribe((state, before) => {
    if (changedIn(state, before, STATUS_KEYS)) {
      showStatus(state);
    } else if (state.refreshes !== before.refreshes && state.refreshes % STATUS_REFRESHES === 0 && !document.hidden) {
      showStatus(state);
    }
    if (changedIn(state, before, CONTROL_KEYS)) showControlsOf(state);
    if (changedIn(state, before, NOTICE_KEYS)) showNotice(state);
    if (state.messages !== before.messages) showMessages(state);
    if (state.offersBuiltin !== before.offersBuiltin) byId('builtin').hidden = !state.offersBuiltin;
  });
  const state = store.get();
  showStatus(state);
  showControlsOf(state);
}

/** Hides the messages until the next ones. */
export function dismissMessages() {
  byId('messages').hidden = true;
  byId('dock').classList.remove('has-messages');
}
