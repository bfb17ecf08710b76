// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The viewer's controls: the buttons of the dock (slower, faster, pause and
// continue, one frame on, end and start again, fullscreen, crisp, about,
// the viewer's own files), the same by keys (+ and - on the main keys and
// the keypad, Esc, Pause or F9, F10), and fullscreen, which fills the
// viewport where the browser has no Fullscreen API (iOS Safari) or refuses.
// In the overlay layout the dock wakes on a touch, a pointer move or the
// keyboard's focus, and stays while the demo is paused.

import { byId } from './zep-dom.js';

// How long the overlaid dock stays after the last pointer move.
const DOCK_AWAKE_MS = 3000;
// The page's class while it fills the viewport in place of fullscreen.
const FILLED_CLASS = 'filled';

const $ = byId;
/** @param {string} id */
const buttonById = (id) => /** @type {HTMLButtonElement} */ (byId(id));

// The buttons' pictures that change with the run (index.html has the rest).
const icon = (path) => `<svg viewBox="0 0 24 24" width="24" height="24"><path d="${path}"/></svg>`;
const ICONS = {
  pause: icon('M6 5h4v14H6zM14 5h4v14h-4z'),
  go: icon('M7 5v14l12-7z'),
  end: icon('M6 6h12v12H6z'),
  again: icon('M12 5V2L7 6l5 4V7a5 5 0 1 1-5 5H5a7 7 0 1 0 7-7z'),
};

// `actions`: key(name) with name 'plus', 'minus', 'keypadPlus',
// 'keypadMinus' or 'esc'; togglePause(); step(); endOrRestart();
// toggleCrisp(); chooseFiles(); each returns nothing.
export function setUpControls(app, actions) {
  const buttons = {
    slower: $('slower'),
    faster: $('faster'),
    pause: $('pause'),
    step: $('step'),
    end: $('end'),
    fullscreen: $('fullscreen'),
    crisp: $('crisp'),
    about: $('about-button'),
    files: $('choose'),
  };
  buttons.slower.addEventListener('click', () => actions.key('minus'));
  buttons.faster.addEventListener('click', () => actions.key('plus'));
  buttons.pause.addEventListener('click', () => actions.togglePause());
  buttons.step.addEventListener('click', () => actions.step());
  buttons.end.addEventListener('click', () => actions.endOrRestart());
  buttons.fullscreen.addEventListener('click', () => toggleFullscreen(app));
  buttons.crisp.addEventListener('click', () => actions.toggleCrisp());
  buttons.files.addEventListener('click', () => actions.chooseFiles());
  buttons.about.addEventListener('click', () => {
    const open = !document.body.classList.contains('about-open');
    document.body.classList.toggle('about-open', open);
    buttons.about.setAttribute('aria-expanded', String(open));
  });
  $('screen').addEventListener('dblclick', () => toggleFullscreen(app));
  document.addEventListener('fullscreenchange', () => showFullscreen());

  document.addEventListener('keydown', (event) => {
    // Ctrl/Alt/Meta with + and - are the browser's zoom and the like.
    if (event.ctrlKey || event.altKey || event.metaKey) return;
    const name = keyName(event);
    if (name === null) return;
    event.preventDefault();
    if (name === 'pause') {
      if (!event.repeat) actions.togglePause();
    } else if (name === 'step') {
      actions.step();
    } else {
      actions.key(name);
    }
  });

  // The overlaid dock wakes on any touch or pointer move.
  let sleepTimer = 0;
  const wake = () => {
    document.body.classList.add('awake');
    clearTimeout(sleepTimer);
    sleepTimer = setTimeout(() => document.body.classList.remove('awake'), DOCK_AWAKE_MS);
  };
  document.addEventListener('pointermove', wake, { passive: true });
  document.addEventListener('pointerdown', wake, { passive: true });
  wake();
}

function keyName(event) {
  if (event.code === 'NumpadAdd') return 'keypadPlus';
  if (event.code === 'NumpadSubtract') return 'keypadMinus';
  switch (event.key) {
    case 'Escape':
      return 'esc';
    case '+':
      return 'plus';
    case '-':
      return 'minus';
    case 'Pause':
    case 'F9':
      return 'pause';
    case 'F10':
      return 'step';
    default:
      return null;
  }
}

function fullscreenNow() {
  return Boolean(document.fullscreenElement) || document.body.classList.contains(FILLED_CLASS);
}

function showFullscreen() {
  const button = $('fullscreen');
  const on = fullscreenNow();
  button.setAttribute('aria-pressed', String(on));
  button.querySelector('.label').textContent = on ? 'Leave full screen' : 'Full screen';
  window.dispatchEvent(new Event('resize'));
}

// Fullscreen through the browser where it can, else the page fills the
// viewport.
export function toggleFullscreen(element) {
  if (document.fullscreenElement) {
    document.exitFullscreen();
    return;
  }
  if (document.body.classList.contains(FILLED_CLASS)) {
    document.body.classList.remove(FILLED_CLASS);
    showFullscreen();
    return;
  }
  const fill = () => {
    document.body.classList.add(FILLED_CLASS);
    showFullscreen();
  };
  if (document.fullscreenEnabled && element.requestFullscreen) {
    element.requestFullscreen().catch(fill);
  } else {
    fill();
  }
}

// The buttons as the run stands.
export function showControls({ ready, running, paused, crisp }) {
  // The name says what a press does: Pause, or Continue.
  const pause = $('pause');
  pause.querySelector('.label').textContent = paused ? 'Continue' : 'Pause';
  pause.querySelector('.glyph').innerHTML = paused ? ICONS.go : ICONS.pause;
  for (const id of ['slower', 'faster', 'pause', 'step']) buttonById(id).disabled = !running;
  const end = buttonById('end');
  end.querySelector('.label').textContent = running ? 'End' : 'Start again';
  end.querySelector('.glyph').innerHTML = running ? ICONS.end : ICONS.again;
  end.disabled = !ready;
  const crispButton = $('crisp');
  crispButton.setAttribute('aria-pressed', String(crisp));
  document.body.classList.toggle('paused', paused);
}
