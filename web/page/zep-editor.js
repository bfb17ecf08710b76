// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The scroll text editor beside the picture: type a text and the demo shows
// it at once (from its first frame again, or going on where it is, as the
// visitor chooses), the restart z implied at its end while it has none (a
// quiet marker says so; the module writes it into every file, link and
// export); the command letters as named buttons that insert at the cursor,
// and each command letter in the text listed as the command it is (capitals
// as you type turn the other letters into capitals, never a command); the
// text checked as it is typed by the module's own check (the same C++ as
// the data tools and the loaders), each finding at its place; the
// built-in text one click away; the link that shares text and speed
// (zep-share.js); the exports (zep-export.js).
//
// It drives the page through zep-page.js's API and fills its panel while the
// visitor has the editor open. What it knows is in window.zepEditor, which
// the browser test reads. Everything a visitor or a link brings is shown
// with textContent, never as markup.
import * as page from './zep-page.js';
import { linkLimits, readFragment, shareAddress, shareFragment, MIN_SPEED, MAX_SPEED, START_SPEED } from './zep-share.js';
import { mountLetters } from './zep-letters.js';
import { mountLogoWord } from './zep-logo-word.js';
import { mountAssets } from './zep-assets.js';
import { mountExport } from './zep-export.js';
import { callNow, callNowForString } from './zep-module.js';

const EDITOR_DIR = '/zep/editor';
const EDITOR_NAME = 'text';
const EDITOR_TEXT = `${EDITOR_DIR}/${EDITOR_NAME}`;
// The check and the demo follow the typing after this pause.
const TYPING_PAUSE_MS = 250;
const RESTART_LETTER = 'z';

// The seven command letters, as `zeptool text` names them.
const COMMANDS = [
  { letter: 'a', name: 'Pause', meaning: 'the row of letters stops for a while, then moves on' },
  { letter: 'b', name: 'Wave down', meaning: 'the wave calms step by step until the row is flat' },
  { letter: 'c', name: 'Wave up', meaning: 'the wave grows step by step to its full height' },
  { letter: 'd', name: 'Fly off', meaning: 'the letters on the screen fly away; the row starts empty' },
  { letter: 'f', name: 'Flat', meaning: 'the row runs on a straight line at once' },
  { letter: 'g', name: 'Full wave', meaning: 'the row bobs on the full wave at once' },
  { letter: 'z', name: 'Restart', meaning: 'the text starts again from its first letter; at the end of a text without one, it is implied' },
];

const state = {
  open: false,
  applied: 0,         // texts handed to the demo
  findings: [],       // { line, column, message } of the text as last checked
  shown: true,        // the last checked text is the one the demo shows
  refusal: '',        // else why the demo cannot show it, in the loaders' words
  linkProblem: '',    // why the page's link could not be used
  link: '',           // the last link made by Copy link
  fromLink: false,    // the text came with the page's link
  commands: [],       // { line, column, letter, name } of each command letter in the text
  linkFiles: [],      // the data files the page's link brought (its letters, its logo)
};
window.zepEditor = state;

const element = (tag, props = {}, ...children) => {
  const node = document.createElement(tag);
  Object.assign(node, props);
  node.append(...children);
  return node;
};

let module = null;
let speedFromLink = START_SPEED;
let pendingCheck = 0;

// --- The panel ------------------------------------------------------------------

const toggleLabel = element('span', { className: 'label', textContent: 'Write your own' });
const toggle = element('button', { type: 'button', id: 'zep-write', title: 'Write your own scroll text, share it, export it' },
  element('span', { className: 'glyph', ariaHidden: 'true', textContent: '✎' }), toggleLabel);
toggle.setAttribute('aria-controls', 'zep-panel');
document.getElementById('controls').append(toggle);
const root = element('div', { id: 'zep-editor' });

const text = element('textarea', {
  id: 'zep-text', rows: 8, spellcheck: false, autocapitalize: 'characters',
  ariaLabel: 'The scroll text', placeholder: 'HAPPY BIRTHDAY!',
});
const capitals = element('input', { type: 'checkbox', id: 'zep-capitals', checked: true });
const restartMode = element('input', { type: 'radio', name: 'zep-mode', value: 'restart', id: 'zep-mode-restart', checked: true });
const continueMode = element('input', { type: 'radio', name: 'zep-mode', value: 'continue', id: 'zep-mode-continue' });
const builtin = element('button', { type: 'button', id: 'zep-builtin', textContent: 'The built-in text' });
const clear = element('button', { type: 'button', id: 'zep-clear', textContent: 'Empty' });
const restartMarker = element('p', {
  id: 'zep-restart-marker', className: 'zep-quiet', hidden: true,
  textContent: '↻ z implied: after its last character the text starts again',
});
const commandList = element('ul', { id: 'zep-text-commands', className: 'zep-quiet' });
const summary = element('p', { id: 'zep-summary', role: 'status' });
const findingList = element('ol', { id: 'zep-findings' });
const linkProblem = element('p', { id: 'zep-link-problem', className: 'problem', role: 'alert', hidden: true });
const copy = element('button', { type: 'button', id: 'zep-copy', textContent: 'Copy link' });
const linkField = element('input', { id: 'zep-link', readOnly: true, ariaLabel: 'The link to this scroller', hidden: true });
const copyStatus = element('span', { id: 'zep-copy-status', role: 'status' });

const commandButtons = COMMANDS.map((command) => {
  const button = element('button', { type: 'button', className: 'zep-command' },
    element('kbd', { textContent: command.letter }), ` ${command.name}`);
  button.dataset.letter = command.letter;
  button.title = `${command.name}: ${command.meaning}`;
  button.addEventListener('click', () => insertAtCursor(command.letter));
  return element('li', {}, button, element('span', { textContent: ` ${command.meaning}` }));
});

root.append(
  element('h2', { textContent: 'Your scroller' }),
  linkProblem,
  element('label', { htmlFor: 'zep-text', textContent: 'Scroll text' }),
  text,
  restartMarker,
  element('p', { className: 'zep-row' },
    element('label', {}, capitals, ' Capitals as you type (the font has capitals only; command letters stay)')),
  element('p', { className: 'zep-row' }, builtin, clear),
  summary,
  findingList,
  commandList,
  element('h3', { textContent: 'Commands: inserted at the cursor' }),
  element('ul', { id: 'zep-commands' }, ...commandButtons),
  element('fieldset', {},
    element('legend', { textContent: 'When the text changes' }),
    element('label', {}, restartMode, ' start again from the first frame'),
    element('label', {}, continueMode, ' go on from here')),
  element('h3', { textContent: 'Share' }),
  element('p', { className: 'zep-row' }, copy, copyStatus),
  linkField,
);

// The panel holds the editor while it is open; empty, it takes no room.
function setOpen(open) {
  state.open = open;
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
  setOpen(!state.open);
  if (state.open) text.focus();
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

// Capitals as you type: a small letter typed becomes the capital, but a
// command letter typed while the visitor writes in capitals (the letter
// typed before it was a capital) is meant as the command and stays it,
// listed as the command it is. Letters inserted by the command buttons are
// never typed, so never touched.
const COMMAND_LETTERS = new Set(COMMANDS.map((command) => command.letter));
let typingCapitals = false;

text.addEventListener('beforeinput', (event) => {
  if (!capitals.checked || event.inputType !== 'insertText' || !event.data) return;
  const upper = event.data.replace(/[A-Za-z]/g, (c) => {
    if (c >= 'A' && c <= 'Z') {
      typingCapitals = true;
      return c;
    }
    if (typingCapitals && COMMAND_LETTERS.has(c)) return c;
    typingCapitals = false;
    return c.toUpperCase();
  });
  if (upper === event.data) return;
  event.preventDefault();
  insertAtCursor(upper);
});
text.addEventListener('input', textChanged);

builtin.addEventListener('click', () => {
  if (!module) return;
  text.value = callNowForString(module, 'zep_web_builtin_text');
  text.setSelectionRange(0, 0);
  textChanged();
});
clear.addEventListener('click', () => {
  text.value = '';
  text.focus();
  textChanged();
});

function textChanged() {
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
    index += code > 0xFFFF ? 2 : 1;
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
  const report = callNowForString(module, 'zep_web_text_report', value);
  return report.split('\n').filter(Boolean).map((row) => {
    const tab = row.indexOf('\t');
    return { ...placeOf(value, Number(row.slice(0, tab))), message: row.slice(tab + 1) };
  });
}

function showFindings(value, findings, refusal) {
  const shown = refusal === '';
  state.findings = findings.map(({ line, column, message }) => ({ line, column, message }));
  findingList.replaceChildren(...findings.map((finding) => {
    const place = element('button', {
      type: 'button', className: 'zep-place', textContent: `line ${finding.line}, column ${finding.column}`,
    });
    place.addEventListener('click', () => {
      text.focus();
      text.setSelectionRange(finding.index, Math.min(finding.index + 1, value.length));
    });
    return element('li', {}, place, `: ${finding.message}`);
  }));
  restartMarker.hidden = value.endsWith(RESTART_LETTER);
  showCommands(value);
  if (!shown) {
    summary.textContent = `Not shown yet: ${refusal}.`;
  } else if (findings.length === 0) {
    summary.textContent = 'The demo shows this text as written.';
  } else {
    summary.textContent = `Shown, with ${findings.length} ${findings.length === 1 ? 'thing' : 'things'} ` +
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
  state.commands = found.map(({ line, column, letter }) => ({ line, column, letter, name: named.get(letter) }));
  commandList.replaceChildren(...found.map((command) => {
    const capital = element('button', {
      type: 'button', className: 'zep-capital', textContent: `make it ${command.letter.toUpperCase()}`,
    });
    capital.addEventListener('click', () => {
      text.setRangeText(command.letter.toUpperCase(), command.index, command.index + 1, 'preserve');
      textChanged();
    });
    return element('li', {},
      element('kbd', { textContent: command.letter }),
      ` ${named.get(command.letter)} at line ${command.line}, column ${command.column} `, capital);
  }));
}

// The speed of the next run: the demo's now, or the link's before it ran.
function currentSpeed() {
  return window.zep.runs > 0 && window.zep.frames > 0 ? window.zep.speed : speedFromLink;
}

// A key script that takes the demo from its start speed to `speed`, as
// `zeptool record --keys` takes it (the module's, which links use too).
function speedKeys(speed) {
  return callNowForString(module ?? page.demoModule(), 'zep_web_speed_keys', speed);
}

// The demo's bytes of `value` as shown (its restart z implied where it has
// none), judged by the module as its loaders judge a text file: { bytes,
// refusal: '' }, or { bytes: null, refusal } saying why the demo cannot show
// them.
function textBytes(value) {
  module.FS.mkdirTree(EDITOR_DIR);
  if (callNow(module, 'zep_web_write_text', value, EDITOR_TEXT) < 0) {
    throw new Error(callNowForString(module, 'zep_web_error'));
  }
  const refusal = callNowForString(module, 'zep_web_check_text', EDITOR_DIR, EDITOR_NAME);
  return { bytes: refusal === '' ? module.FS.readFile(EDITOR_TEXT) : null, refusal };
}

function takeChecked(value, findings, refusal) {
  showFindings(value, findings, refusal);
  state.shown = refusal === '';
  state.refusal = refusal;
}

async function applyText() {
  if (!module) return;
  const value = text.value;
  const findings = checkText(value);
  const { bytes, refusal } = textBytes(value);
  takeChecked(value, findings, refusal);
  if (!bytes) return;
  const speed = currentSpeed();
  ++state.applied;
  const swapped = continueMode.checked && window.zep.running &&
    callNow(module, 'zep_web_swap_text', EDITOR_DIR, EDITOR_NAME) === 0;
  if (swapped) {
    page.keepForNextRuns({ bytes, speed });
  } else {
    await page.restartWith({ text: bytes, speed });
  }
}

// --- Sharing ----------------------------------------------------------------------------

// The run's font, whose letters that differ from the built-in font go
// into the link.
function runFont() {
  const path = `${page.dataDirectory}/ZEP.QX1`;
  return module && module.FS.analyzePath(path).exists ? path : '';
}

copy.addEventListener('click', async () => {
  let fragment;
  try {
    fragment = await shareFragment(text.value, currentSpeed(), { fontPath: runFont(), word: logo.word() });
  } catch (error) {
    copyStatus.textContent = `No link: ${error.message}`;
    return;
  }
  state.link = shareAddress(fragment);
  history.replaceState(null, '', `#${fragment}`);
  linkField.value = state.link;
  linkField.hidden = false;
  const long = state.link.length > linkLimits.longAfter
    ? ` It is ${state.link.length} characters long: some programs cut links that long, a shorter text makes a shorter link.`
    : '';
  try {
    await navigator.clipboard.writeText(state.link);
    copyStatus.textContent = `Copied: anyone who opens the link sees this scroller.${long}`;
  } catch {
    linkField.select();
    copyStatus.textContent = `Copy the link from the field below.${long}`;
  }
});

// The text and speed the page's link brings, in place before the first run.
async function takeLink() {
  await page.ready;
  module = page.demoModule();
  const shared = await readFragment(location.hash);
  if (shared === null) return;
  setOpen(true);
  if (shared.problem) {
    state.linkProblem = shared.problem;
    linkProblem.textContent = shared.problem;
    linkProblem.hidden = false;
    return;
  }
  speedFromLink = Math.min(MAX_SPEED, Math.max(MIN_SPEED, shared.speed));
  if (shared.word) logo.setWord(shared.word);
  // The letters and the logo are data files of the run, taken in as a
  // drop's are (the run they start has the link's text and speed as well).
  state.linkFiles = shared.files.map((file) => file.name);
  if (shared.files.length > 0) page.useDataFiles(shared.files);
  if (shared.text === null) {
    state.fromLink = true;
    page.keepForNextRuns({ bytes: null, speed: speedFromLink });
    return;
  }
  text.value = shared.text;
  const value = text.value;
  const { bytes, refusal } = textBytes(value);
  takeChecked(value, checkText(value), refusal);
  if (bytes) {
    page.keepForNextRuns({ bytes, speed: speedFromLink });
    state.fromLink = true;
  }
}

page.delayFirstRun(takeLink().catch((error) => {
  state.linkProblem = `The link could not be read: ${error.message}`;
  linkProblem.textContent = state.linkProblem;
  linkProblem.hidden = false;
}));

const logo = mountLogoWord(root, { page });
mountLetters(root, { page });
mountAssets(root, { page });
mountExport(root, {
  page,
  text: () => text.value,
  speed: currentSpeed,
  speedKeys,
  editorText: () => (state.shown ? textBytes(text.value).bytes : null),
  textRefusal: () => state.refusal,
});
setOpen(false);
