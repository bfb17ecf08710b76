// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The scroll text editor beside the picture: type a text and the demo shows
// it at once (from its first frame again, or going on where it is, as the
// visitor chooses), the restart z implied at its end while it has none (a
// quiet marker says so; the module writes it into every file, link and
// export); the command letters as named buttons that insert at the cursor,
// and each command letter in the text marked where it stands
// (zep-text-marks.js) and listed as the command it is (capitals
// as you type turn small letters into capitals, but a command letter typed
// on its own stays the command: zep-capitals.js); the
// text checked as it is typed by the module's own check (the same C++ as
// the data tools and the loaders), each finding at its place; the
// built-in text one click away; the link that shares text and speed
// (zep-share.js); the exports (zep-export.js).
//
// It drives the page through zep-page.js's API and fills its panel while the
// visitor has the editor open. What it knows is in window.zepEditor, which
// the browser test reads. Everything a visitor or a link brings is shown
// with textContent, never as markup.
import { MAX_SCROLL_SPEED, MIN_SCROLL_SPEED, RESTART_LETTER, START_SCROLL_SPEED } from './zep-facts.js';
import { mountAssets } from './zep-assets.js';
import { CAPITALS_RULE, FRESH_TYPING, typeWithCapitals } from './zep-capitals.js';
import { element } from './zep-dom.js';
import { mountExport } from './zep-export.js';
import { mountLetters } from './zep-letters.js';
import { mountLogoWord } from './zep-logo-word.js';
import { markCommands } from './zep-text-marks.js';
import * as page from './zep-page.js';
import { linkLimits, readFragment, shareAddress, shareFragment } from './zep-share.js';
import { createStore } from './zep-store.js';

// The check and the demo follow the typing after this pause.
const TYPING_PAUSE_MS = 250;

// The seven command letters, as `zeptool text` names them.
const COMMANDS = [
  { letter: 'a', name: 'Pause', meaning: 'the row of letters stops for a while, then moves on' },
  { letter: 'b', name: 'Wave down', meaning: 'the wave calms step by step until the row is flat' },
  { letter: 'c', name: 'Wave up', meaning: 'the wave grows step by step to its full height' },
  { letter: 'd', name: 'Fly off', meaning: 'the letters on the screen fly away; the row starts empty' },
  { letter: 'f', name: 'Flat', meaning: 'the row runs on a straight line at once' },
  { letter: 'g', name: 'Full wave', meaning: 'the row bobs on the full wave at once' },
  {
    letter: 'z',
    name: 'Restart',
    meaning: 'the text starts again from its first letter; at the end of a text without one, it is implied',
  },
];

/**
 * Builds the editor: its button goes into `controls`, its panel into the
 * page's while open.
 * @param {HTMLElement} controls
 */
export function mountEditor(controls) {
  const store = createStore({
    open: false,
    applied: 0, // texts handed to the demo
    findings: /** @type {{ line: number, column: number, message: string }[]} */ ([]), // as last checked
    checked: '', // the text as last checked
    shown: true, // the last checked text is the one the demo shows
    refusal: '', // else why the demo cannot show it, in the loaders' words
    linkProblem: '', // why the page's link could not be used
    link: '', // the last link made by Copy link
    logoInLink: true, // that link brings the logo on the screen (not one of dropped pictures)
    fromLink: false, // the text came with the page's link
    commands: /** @type {{ line: number, column: number, letter: string, name: string }[]} */ ([]), // each command letter in the text
    linkFiles: /** @type {string[]} */ ([]), // the data files the page's link brought (its letters, its logo)
  });
  Object.defineProperty(window, 'zepEditor', { get: () => store.get(), configurable: true });

  let speedFromLink = START_SCROLL_SPEED;
  let pendingCheck = 0;
  // The page's module is loaded: the checks can run.
  let loaded = false;
  // What capitals as you type remembers between keys.
  let typing = FRESH_TYPING;
  const forgetStanding = () => {
    typing = { ...typing, standing: -1 };
  };

  // --- The panel ------------------------------------------------------------------

  const toggleLabel = element('span', { className: 'label', textContent: 'Write your own' });
  const toggle = element(
    'button',
    { type: 'button', id: 'zep-write', title: 'Write your own scroll text, share it, export it' },
    element('span', { className: 'glyph', ariaHidden: 'true', textContent: '✎' }),
    toggleLabel,
  );
  toggle.setAttribute('aria-controls', 'zep-panel');
  controls.append(toggle);
  const root = element('div', { id: 'zep-editor' });

  const text = element('textarea', {
    id: 'zep-text',
    rows: 8,
    spellcheck: false,
    autocapitalize: 'characters',
    ariaLabel: 'The scroll text',
    placeholder: 'HAPPY BIRTHDAY!',
  });
  const marked = markCommands(text);
  const capitals = element('input', { type: 'checkbox', id: 'zep-capitals', checked: true });
  const restartMode = element('input', {
    type: 'radio',
    name: 'zep-mode',
    value: 'restart',
    id: 'zep-mode-restart',
    checked: true,
  });
  const continueMode = element('input', {
    type: 'radio',
    name: 'zep-mode',
    value: 'continue',
    id: 'zep-mode-continue',
  });
  const builtin = element('button', { type: 'button', id: 'zep-builtin', textContent: 'The built-in text' });
  const clear = element('button', { type: 'button', id: 'zep-clear', textContent: 'Empty' });
  const restartMarker = element('p', {
    id: 'zep-restart-marker',
    className: 'zep-quiet',
    hidden: true,
    textContent: '↻ z implied: after its last character the text starts again',
  });
  const commandList = element('ul', { id: 'zep-text-commands', className: 'zep-quiet' });
  const summary = element('p', { id: 'zep-summary', role: 'status' });
  const findingList = element('ol', { id: 'zep-findings' });
  const linkProblem = element('p', { id: 'zep-link-problem', className: 'problem', role: 'alert', hidden: true });
  const copy = element('button', { type: 'button', id: 'zep-copy', textContent: 'Copy link' });
  const linkField = element('input', {
    id: 'zep-link',
    readOnly: true,
    ariaLabel: 'The link to this scroller',
    hidden: true,
  });
  const copyStatus = element('span', { id: 'zep-copy-status', role: 'status' });
  const linkLogo = element('p', {
    id: 'zep-link-logo',
    className: 'zep-quiet',
    hidden: true,
    textContent:
      'The dropped logo is not in the link (a link carries only a logo’s word): ' +
      'share the “Data set and text (zip)” export for it.',
  });

  const commandButtons = COMMANDS.map((command) => {
    const button = element(
      'button',
      { type: 'button', className: 'zep-command' },
      element('kbd', { textContent: command.letter }),
      ` ${command.name}`,
    );
    button.dataset.letter = command.letter;
    button.title = `${command.name}: ${command.meaning}`;
    button.addEventListener('click', () => {
      forgetStanding();
      insertAtCursor(command.letter);
    });
    return element('li', {}, button, element('span', { textContent: ` ${command.meaning}` }));
  });

  root.append(
    element('h2', { textContent: 'Your scroller' }),
    linkProblem,
    element('label', { htmlFor: 'zep-text', textContent: 'Scroll text' }),
    marked.box,
    restartMarker,
    element(
      'p',
      { className: 'zep-row' },
      element('label', {}, capitals, ' Capitals as you type (the font has capitals only)'),
    ),
    element('p', { id: 'zep-capitals-rule', className: 'zep-quiet', textContent: CAPITALS_RULE }),
    element('p', { className: 'zep-row' }, builtin, clear),
    summary,
    findingList,
    commandList,
    element('h3', { textContent: 'Commands: inserted at the cursor' }),
    element('ul', { id: 'zep-commands' }, ...commandButtons),
    element(
      'fieldset',
      {},
      element('legend', { textContent: 'When the text changes' }),
      element('label', {}, restartMode, ' start again from the first frame'),
      element('label', {}, continueMode, ' go on from here'),
    ),
    element('h3', { textContent: 'Share' }),
    element('p', { className: 'zep-row' }, copy, copyStatus),
    linkField,
    linkLogo,
  );

  // The panel holds the editor while it is open; empty, it takes no room.
  function setOpen(open) {
    store.set({ open });
    if (open) {
      page.panel.replaceChildren(root);
    } else {
      page.panel.replaceChildren();
    }
    toggleLabel.textContent = open ? 'Close the editor' : 'Write your own';
    toggle.setAttribute('aria-expanded', String(open));
    toggle.setAttribute('aria-pressed', String(open));
  }
  toggle.addEventListener('click', () => {
    setOpen(!store.get().open);
    if (store.get().open) text.focus();
  });

  // The demo's keys are the page's: typing into the editor is not for them.
  for (const field of [text, linkField]) {
    field.addEventListener('keydown', (event) => event.stopPropagation());
  }

  // --- Typing ----------------------------------------------------------------------

  function insertAtCursor(characters) {
    const start = text.selectionStart;
    text.setRangeText(characters, start, text.selectionEnd, 'end');
    text.focus();
    textChanged();
  }

  // Capitals as you type (zep-capitals.js has the rule). Letters inserted by
  // the command buttons are never typed, so never touched.
  text.addEventListener('beforeinput', (event) => {
    if (!capitals.checked || event.inputType !== 'insertText' || !event.data) {
      forgetStanding();
      return;
    }
    const start = text.selectionStart;
    const end = text.selectionEnd;
    const typed = typeWithCapitals(text.value, start, end, event.data, typing);
    typing = typed.memory;
    if (typed.from === start && typed.text === event.data) return;
    event.preventDefault();
    text.setRangeText(typed.text, typed.from, end, 'end');
    textChanged();
  });
  // A command letter typed on its own stays it once the cursor has gone elsewhere.
  const CURSOR_KEYS = new Set(['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'Home', 'End', 'PageUp', 'PageDown']);
  text.addEventListener('keydown', (event) => {
    if (CURSOR_KEYS.has(event.key)) forgetStanding();
  });
  text.addEventListener('pointerdown', forgetStanding);
  text.addEventListener('input', textChanged);

  builtin.addEventListener('click', () => {
    text.value = page.tools.builtinText();
    text.setSelectionRange(0, 0);
    textChanged();
  });
  clear.addEventListener('click', () => {
    text.value = '';
    text.focus();
    textChanged();
  });

  function textChanged() {
    marked.update();
    clearTimeout(pendingCheck);
    pendingCheck = setTimeout(applyText, TYPING_PAUSE_MS);
  }

  // --- The check ---------------------------------------------------------------------

  // Line and column (from 1) of the character at code point `position`, and
  // its index in the string.
  function placeOf(value, position) {
    let index = 0;
    let line = 1;
    let column = 1;
    for (let seen = 0; seen < position && index < value.length; ++seen) {
      const code = value.codePointAt(index);
      index += code > 0xffff ? 2 : 1;
      if (code === 10) {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    return { index, line, column };
  }

  function checkText(value) {
    const report = page.tools.textReport(value);
    return report
      .split('\n')
      .filter(Boolean)
      .map((row) => {
        const tab = row.indexOf('\t');
        return { ...placeOf(value, Number(row.slice(0, tab))), message: row.slice(tab + 1) };
      });
  }

  function showFindings(value, findings, refusal) {
    const shown = refusal === '';
    store.set({ findings: findings.map(({ line, column, message }) => ({ line, column, message })) });
    findingList.replaceChildren(
      ...findings.map((finding) => {
        const place = element('button', {
          type: 'button',
          className: 'zep-place',
          textContent: `line ${finding.line}, column ${finding.column}`,
        });
        place.addEventListener('click', () => {
          text.focus();
          text.setSelectionRange(finding.index, Math.min(finding.index + 1, value.length));
        });
        return element('li', {}, place, `: ${finding.message}`);
      }),
    );
    restartMarker.hidden = value.endsWith(RESTART_LETTER);
    marked.update();
    showCommands(value);
    if (!shown) {
      summary.textContent = `Not shown yet: ${refusal}.`;
    } else if (findings.length === 0) {
      summary.textContent = 'The demo shows this text as written.';
    } else {
      summary.textContent =
        `Shown, with ${findings.length} ${findings.length === 1 ? 'thing' : 'things'} ` +
        'the demo does not show as written:';
    }
    summary.className = shown ? '' : 'problem';
  }

  // Each command letter of the text as the command it is, at its place, with
  // a way to make it the capital letter instead.
  function showCommands(value) {
    const named = new Map(COMMANDS.map((command) => [command.letter, command.name]));
    const found = [];
    let position = 0;
    for (const character of value) {
      if (named.has(character)) found.push({ ...placeOf(value, position), letter: character });
      ++position;
    }
    store.set({
      commands: found.map(({ line, column, letter }) => ({ line, column, letter, name: named.get(letter) })),
    });
    commandList.replaceChildren(
      ...found.map((command) => {
        const capital = element('button', {
          type: 'button',
          className: 'zep-capital',
          textContent: `make it ${command.letter.toUpperCase()}`,
        });
        capital.addEventListener('click', () => {
          text.setRangeText(command.letter.toUpperCase(), command.index, command.index + 1, 'preserve');
          textChanged();
        });
        return element(
          'li',
          {},
          element('kbd', { textContent: command.letter }),
          ` ${named.get(command.letter)} at line ${command.line}, column ${command.column} `,
          capital,
        );
      }),
    );
  }

  // The speed of the next run: the demo's now, or the link's before it ran.
  function currentSpeed() {
    const demo = page.demoNow();
    return demo.runs > 0 && demo.frames > 0 ? demo.speed : speedFromLink;
  }

  // The demo's bytes of `value` as shown (its restart z implied where it has
  // none), judged by the module as its loaders judge a text file: { bytes,
  // refusal: '' }, or { bytes: null, refusal } saying why the demo cannot show
  // them.
  // An empty field is the built-in text, which the demo shows then: the editor
  // has no bytes of its own (an implied z alone would be a text of nothing).
  const textBytes = (value) => (value === '' ? { bytes: null, refusal: '' } : page.tools.typedText(value));

  function takeChecked(value, findings, refusal) {
    showFindings(value, findings, refusal);
    store.set({ checked: value, shown: refusal === '', refusal });
  }

  async function applyText() {
    if (!loaded) return;
    const value = text.value;
    const findings = checkText(value);
    const { bytes, refusal } = textBytes(value);
    takeChecked(value, findings, refusal);
    if (!bytes) return;
    const speed = currentSpeed();
    store.set({ applied: store.get().applied + 1 });
    const swapped = continueMode.checked && page.demoNow().running && page.tools.swapText(bytes);
    if (swapped) {
      page.keepForNextRuns({ bytes, speed });
    } else {
      await page.restartWith({ text: bytes, speed });
    }
  }

  // --- Sharing ----------------------------------------------------------------------------

  copy.addEventListener('click', async () => {
    let fragment;
    let logoInLink;
    try {
      await page.ready;
      // The run's letters that differ from the built-in font go into the
      // link, and the logo's word; a logo of dropped pictures cannot (a
      // link carries only a logo's word): then no word at all, and a line says so.
      const word = logo.word();
      logoInLink = page.tools.logoIsWord(word);
      fragment = await shareFragment(text.value, currentSpeed(), {
        withRunFont: true,
        word: logoInLink ? word : '',
      });
    } catch (error) {
      copyStatus.textContent = `No link: ${error.message}`;
      return;
    }
    const link = shareAddress(fragment);
    store.set({ link, logoInLink });
    history.replaceState(null, '', `#${fragment}`);
    linkField.value = link;
    linkField.hidden = false;
    linkLogo.hidden = logoInLink;
    const sees = logoInLink ? 'this scroller' : 'this scroller with the built-in logo';
    const long =
      link.length > linkLimits.longAfter
        ? ` It is ${link.length} characters long: some programs cut links that long, a shorter text makes a shorter link.`
        : '';
    try {
      await navigator.clipboard.writeText(link);
      copyStatus.textContent = `Copied: anyone who opens the link sees ${sees}.${long}`;
    } catch {
      linkField.select();
      copyStatus.textContent = `Copy the link from the field below.${long}`;
    }
  });

  // The text and speed the page's link brings, in place before the first run.
  async function takeLink() {
    await page.ready;
    loaded = true;
    const shared = await readFragment(location.hash);
    if (shared === null) return;
    setOpen(true);
    if (shared.problem) {
      store.set({ linkProblem: shared.problem });
      linkProblem.textContent = shared.problem;
      linkProblem.hidden = false;
      return;
    }
    speedFromLink = Math.min(MAX_SCROLL_SPEED, Math.max(MIN_SCROLL_SPEED, shared.speed));
    if (shared.word) logo.setWord(shared.word);
    // The letters and the logo are data files of the run, taken in as a
    // drop's are (the run they start has the link's text and speed as well).
    store.set({ linkFiles: shared.files.map((file) => file.name) });
    if (shared.files.length > 0) page.useDataFiles(shared.files);
    if (shared.text === null) {
      store.set({ fromLink: true });
      page.keepForNextRuns({ bytes: null, speed: speedFromLink });
      return;
    }
    text.value = shared.text;
    const value = text.value;
    const { bytes, refusal } = textBytes(value);
    takeChecked(value, checkText(value), refusal);
    if (bytes) {
      page.keepForNextRuns({ bytes, speed: speedFromLink });
      store.set({ fromLink: true });
    }
  }

  page.delayFirstRun(
    takeLink().catch((error) => {
      store.set({ linkProblem: `The link could not be read: ${error.message}` });
      linkProblem.textContent = store.get().linkProblem;
      linkProblem.hidden = false;
    }),
  );

  const logo = mountLogoWord(root, { page });
  mountLetters(root, { page });
  mountAssets(root, { page });
  mountExport(root, {
    page,
    text: () => text.value,
    speed: currentSpeed,
    editorText: () => (store.get().shown ? textBytes(text.value).bytes : null),
    textRefusal: () => store.get().refusal,
  });
  setOpen(false);
}
