// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Your word as the logo: the viewer types a word (capitals, digits, a few
// signs) and the demo shows it at once as its logo, all four frames and
// their glint drawn by the module with the generator of `zeptool logo
// generate --word`. The word goes into the share link. Its state is one
// store (zep-store.js), which the status line draws itself from. What it
// knows is in window.zepLogoWord, which the browser test reads.
import { element } from './zep-dom.js';
import { createStore } from './zep-store.js';

// The demo follows the typing after this pause.
const TYPING_PAUSE_MS = 250;

/**
 * `page`: zep-page.js's API. Returns { word() }: the word the logo shows
 * now, '' for the built-in logo; and setWord(word), for a link's.
 * @param {HTMLElement} root
 * @param {{ page: typeof import('./zep-page.js') }} parts
 */
export function mountLogoWord(root, { page }) {
  const store = createStore({
    word: '', // the word whose logo the demo was given, '' for the built-in logo
    problem: '', // why the typed word cannot be drawn
    applied: 0, // logos handed to the demo
  });
  Object.defineProperty(window, 'zepLogoWord', { get: () => store.get(), configurable: true });

  const field = element('input', {
    id: 'zep-logo-word',
    type: 'text',
    maxLength: 32,
    spellcheck: false,
    autocapitalize: 'characters',
    autocomplete: 'off',
    placeholder: 'ANNA',
  });
  const status = element('p', { id: 'zep-logo-word-status', role: 'status' });
  root.append(
    element(
      'section',
      { id: 'zep-logo' },
      element('h3', { textContent: 'Your word as the logo' }),
      element(
        'p',
        { className: 'zep-row' },
        element('label', { htmlFor: 'zep-logo-word', textContent: 'Logo word ' }),
        field,
      ),
      element('p', {
        className: 'zep-note',
        textContent: 'Capitals, digits, spaces and ! - . ? +, up to 10; empty: the built-in logo.',
      }),
      status,
    ),
  );
  // The demo's keys are the page's: typing here is not for them.
  field.addEventListener('keydown', (event) => event.stopPropagation());

  store.subscribe(({ word, problem }) => {
    status.className = problem ? 'problem' : '';
    if (problem) {
      status.textContent = `${problem}.`;
    } else {
      status.textContent = word === '' ? 'The built-in logo.' : `The logo shows ${word}.`;
    }
  });

  /** @type {ReturnType<typeof setTimeout> | undefined} */
  let pending;
  async function apply() {
    await page.ready;
    const typed = field.value.trim() === '' ? '' : field.value;
    let answer;
    try {
      answer = page.tools.logoWord(typed);
    } catch (error) {
      store.set({ problem: error.message });
      return;
    }
    store.set({ word: typed === '' ? '' : answer.word, problem: '', applied: store.get().applied + 1 });
    await page.useDataFiles(answer.files);
  }
  field.addEventListener('input', () => {
    clearTimeout(pending);
    pending = setTimeout(apply, TYPING_PAUSE_MS);
  });

  return {
    word: () => store.get().word,
    /**
     * A link's word, whose logo files come with the link itself.
     * @param {string} word
     */
    setWord(word) {
      field.value = word;
      store.set({ word, problem: '' });
    },
  };
}
