// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Your own letters: an editor for the demo's vector font. Choose a letter
// (from the list or the whole font's sheet), place points on the font's
// grid, move them and join them with lines; every change is compiled by
// the module's font compiler, the one `zeptool font build` runs, and a
// change beyond the font's limits is refused with its words (naming the
// point or the line at fault). Undo and redo; the letter turning and
// bobbing as the demo's wave moves it; start from the built-in font; save
// and load the font source (.zft) and the font file (ZEP.QX1); show the
// letters in the demo, whose share link then carries them.
//
// Keyboard: the grid takes the focus; the arrow keys move the cursor (with
// Shift by 4), A adds a point at the cursor, Enter selects the point under
// it, M moves the selected point there, J joins the selected point with
// the one under the cursor (or parts them), Delete removes the selected
// point, Ctrl+Z and Ctrl+Y undo and redo. Touch or mouse: tap the grid to
// put the cursor there (and select the point under it), drag a point to
// move it; every action has its button too. What it knows is in
// window.zepLetters, which the browser test reads.
import { download, element } from './zep-dom.js';

const SOURCE_NAME = 'letters.zft';
// The grid the cursor moves on: the coordinates a font file can hold that
// lie near the glyph (the compiler says which of them are too far out).
const GRID_MIN = -15;
const GRID_MAX = 32;
const CELL_PX = 5;
const GRID_PX = (GRID_MAX - GRID_MIN + 1) * CELL_PX;
const BIG_STEP = 4;
const PREVIEW_PX = 96;
const SHEET_CELL_PX = 34;
// The preview's swing: the demo's full wave tilts its letters by up to
// about this much and lifts them by up to this many pixels.
const PREVIEW_TILT_DEGREES = 30;
const PREVIEW_BOB_PX = 14;
const PREVIEW_PERIOD_MS = 2400;
const MAX_FILE_BYTES = 1 << 20;

const clone = (glyph) => ({
  name: glyph.name,
  points: glyph.points.map((p) => [...p]),
  segments: glyph.segments.map((s) => [...s]),
});

// The font source of `font`, as `zeptool font build` reads it.
export function fontSource(font) {
  const blocks = font.map((glyph) => {
    const lines = [`glyph ${glyph.name}`];
    if (glyph.points.length > 0) lines.push(`points ${glyph.points.map(([x, y]) => `${x},${y}`).join(' ')}`);
    if (glyph.segments.length > 0) lines.push(`lines  ${glyph.segments.map(([a, b]) => `${a}-${b}`).join(' ')}`);
    return lines.join('\n');
  });
  return `; letters made in zep's page\n\n${blocks.join('\n\n')}\n`;
}

function drawGlyph(context, glyph, { scale, centreX, centreY, angle = 0, width = 2 }) {
  const cos = Math.cos(angle);
  const sin = Math.sin(angle);
  const at = ([x, y]) => [centreX + (x * cos - y * sin) * scale, centreY + (x * sin + y * cos) * scale];
  context.lineWidth = width;
  context.lineCap = 'round';
  context.beginPath();
  for (const [a, b] of glyph.segments) {
    if (!glyph.points[a] || !glyph.points[b]) continue;
    context.moveTo(...at(glyph.points[a]));
    context.lineTo(...at(glyph.points[b]));
  }
  context.stroke();
}

// `page`: zep-page.js's API.
export function mountLetters(root, { page }) {
  const state = {
    glyph: 1,
    font: [],
    problem: '',
    applied: 0,
    undo: 0,
    redo: 0,
    selected: null,
    cursor: [0, 0],
  };
  Object.defineProperty(window, 'zepLetters', { value: state, configurable: true });
  const undoStack = [];
  const redoStack = [];

  const choose = element('select', { id: 'zep-letters-glyph' });
  const undo = element('button', { type: 'button', id: 'zep-letters-undo', textContent: 'Undo' });
  const redo = element('button', { type: 'button', id: 'zep-letters-redo', textContent: 'Redo' });
  const grid = element('canvas', { id: 'zep-letters-grid', width: GRID_PX, height: GRID_PX, tabIndex: 0 });
  grid.setAttribute('role', 'application');
  grid.setAttribute(
    'aria-label',
    "The letter on the font's grid: arrows move the cursor, A adds a point, " +
      'Enter selects, M moves, J joins, Delete removes',
  );
  const preview = element('canvas', { id: 'zep-letters-preview', width: PREVIEW_PX, height: PREVIEW_PX });
  preview.setAttribute('aria-hidden', 'true');
  const where = element('p', { id: 'zep-letters-where', className: 'zep-quiet', role: 'status' });
  const problem = element('p', { id: 'zep-letters-problem', className: 'problem', role: 'alert' });
  const actions = /** @type {[string, string, () => void][]} */ ([
    ['add', 'Add point', () => addPoint()],
    ['select', 'Select point', () => selectAtCursor()],
    ['move', 'Move here', () => moveSelected()],
    ['join', 'Join / part', () => joinSelected()],
    ['delete', 'Remove point', () => removeSelected()],
    [
      'clear',
      'Clear letter',
      () =>
        change((glyph) => {
          glyph.points = [];
          glyph.segments = [];
        }, null),
    ],
  ]).map(([id, label, act]) => {
    const button = element('button', { type: 'button', id: `zep-letters-${id}`, textContent: label });
    button.addEventListener('click', act);
    return button;
  });
  const builtin = element('button', {
    type: 'button',
    id: 'zep-letters-builtin',
    textContent: 'Start from the built-in font',
  });
  const saveSource = element('button', { type: 'button', id: 'zep-letters-save-source', textContent: 'Save .zft' });
  const saveFont = element('button', { type: 'button', id: 'zep-letters-save-font', textContent: 'Save ZEP.QX1' });
  const load = element('input', { type: 'file', id: 'zep-letters-load', accept: '.zft,.qx1' });
  const use = element('button', { type: 'button', id: 'zep-letters-use', textContent: 'Show in the demo' });
  const sheet = element('div', { id: 'zep-letters-sheet' });

  root.append(
    element(
      'section',
      { id: 'zep-letters' },
      element('h3', { textContent: 'Your own letters' }),
      element(
        'p',
        { className: 'zep-row' },
        element('label', { htmlFor: 'zep-letters-glyph', textContent: 'Letter ' }),
        choose,
        undo,
        redo,
      ),
      element('div', { className: 'zep-row' }, grid, preview),
      where,
      element('p', { className: 'zep-row' }, ...actions),
      problem,
      element(
        'p',
        { className: 'zep-row' },
        builtin,
        saveSource,
        saveFont,
        element('label', {}, 'Load .zft or ZEP.QX1 ', load),
      ),
      element('p', { className: 'zep-row' }, use),
      sheet,
    ),
  );

  const glyph = () => state.font[state.glyph];

  // Compiles `font` with the module's font compiler: '' when it is within
  // the font's limits, else the compiler's words.
  // The font file last compiled.
  let compiled = new Uint8Array();
  function compile(font) {
    try {
      compiled = page.tools.buildFont(fontSource(font), SOURCE_NAME);
    } catch (error) {
      return error.message;
    }
    return '';
  }

  function say(words) {
    state.problem = words;
    problem.textContent = words;
  }

  // Applies `edit` to a copy of the letter; kept (one undo step) when the
  // font compiler takes the font, refused with its words when not.
  function change(edit, selectAfter) {
    if (state.font.length === 0) return false;
    const before = clone(glyph());
    const after = clone(glyph());
    edit(after);
    const font = state.font.slice();
    font[state.glyph] = after;
    const refused = compile(font);
    if (refused) {
      say(refused);
      return false;
    }
    say('');
    undoStack.push({ glyph: state.glyph, letter: before });
    redoStack.length = 0;
    state.font = font;
    state.selected = selectAfter;
    render();
    return true;
  }

  function restore(from, to) {
    const step = from.pop();
    if (!step) return;
    to.push({ glyph: step.glyph, letter: clone(state.font[step.glyph]) });
    state.font = state.font.slice();
    state.font[step.glyph] = step.letter;
    state.glyph = step.glyph;
    state.selected = null;
    say('');
    render();
  }
  undo.addEventListener('click', () => restore(undoStack, redoStack));
  redo.addEventListener('click', () => restore(redoStack, undoStack));

  const pointAtCursor = () => glyph().points.findIndex(([x, y]) => x === state.cursor[0] && y === state.cursor[1]);

  function addPoint() {
    const count = glyph().points.length;
    change((letter) => letter.points.push([...state.cursor]), count);
  }
  function selectAtCursor() {
    const index = pointAtCursor();
    state.selected = index >= 0 ? index : null;
    render();
  }
  function moveSelected() {
    if (state.selected === null) return say('Select a point first (Enter on it, or tap it).');
    const index = state.selected;
    return change((letter) => {
      letter.points[index] = [...state.cursor];
    }, index);
  }
  function joinSelected() {
    const other = pointAtCursor();
    if (state.selected === null || other < 0 || other === state.selected) {
      return say('Select a point, then put the cursor on another and join them.');
    }
    const a = state.selected;
    return change((letter) => {
      const at = letter.segments.findIndex(([p, q]) => (p === a && q === other) || (p === other && q === a));
      if (at >= 0) {
        letter.segments.splice(at, 1);
      } else {
        letter.segments.push([a, other]);
      }
    }, other);
  }
  function removeSelected() {
    if (state.selected === null) return say('Select a point first (Enter on it, or tap it).');
    const gone = state.selected;
    return change((letter) => {
      letter.points.splice(gone, 1);
      letter.segments = letter.segments
        .filter(([a, b]) => a !== gone && b !== gone)
        .map(([a, b]) => [a > gone ? a - 1 : a, b > gone ? b - 1 : b]);
    }, null);
  }

  // --- Drawing ------------------------------------------------------------------

  const toPx = (value) => (value - GRID_MIN) * CELL_PX + CELL_PX / 2;
  const fromPx = (px) => Math.max(GRID_MIN, Math.min(GRID_MAX, Math.floor(px / CELL_PX) + GRID_MIN));

  function renderGrid() {
    const context = grid.getContext('2d');
    context.fillStyle = '#000';
    context.fillRect(0, 0, GRID_PX, GRID_PX);
    context.fillStyle = '#223';
    for (let v = GRID_MIN; v <= GRID_MAX; ++v) {
      for (let w = GRID_MIN; w <= GRID_MAX; ++w) {
        if ((v % 4 === 0 && w % 4 === 0) || v === 0 || w === 0) context.fillRect(toPx(v) - 1, toPx(w) - 1, 2, 2);
      }
    }
    const letter = glyph();
    context.strokeStyle = '#5ff';
    drawGlyph(context, letter, { scale: CELL_PX, centreX: toPx(0), centreY: toPx(0), width: 3 });
    letter.points.forEach(([x, y], index) => {
      context.fillStyle = index === state.selected ? '#ff5' : '#fff';
      context.fillRect(toPx(x) - 3, toPx(y) - 3, 6, 6);
    });
    const [cx, cy] = state.cursor;
    context.strokeStyle = '#f5f';
    context.lineWidth = 1;
    context.strokeRect(toPx(cx) - 5, toPx(cy) - 5, 10, 10);
  }

  function renderSheet() {
    sheet.replaceChildren(
      ...state.font.map((letter, index) => {
        const cell = element('canvas', { width: SHEET_CELL_PX, height: SHEET_CELL_PX });
        const context = cell.getContext('2d');
        context.fillStyle = '#000';
        context.fillRect(0, 0, SHEET_CELL_PX, SHEET_CELL_PX);
        context.strokeStyle = index === state.glyph ? '#ff5' : '#aaa';
        drawGlyph(context, letter, { scale: 0.9, centreX: SHEET_CELL_PX / 2, centreY: SHEET_CELL_PX / 2, width: 1.5 });
        const button = element('button', { type: 'button', className: 'zep-letters-cell', title: letter.name }, cell);
        button.setAttribute('aria-label', `Letter ${letter.name}`);
        button.setAttribute('aria-pressed', String(index === state.glyph));
        button.addEventListener('click', () => pick(index));
        return button;
      }),
    );
  }

  function render() {
    if (state.font.length === 0) return;
    choose.value = String(state.glyph);
    undo.disabled = undoStack.length === 0;
    redo.disabled = redoStack.length === 0;
    state.undo = undoStack.length;
    state.redo = redoStack.length;
    const letter = glyph();
    where.textContent =
      `Cursor ${state.cursor[0]},${state.cursor[1]}; ${letter.points.length} of 16 points, ` +
      `${letter.segments.length} of 8 lines` +
      (state.selected === null ? '' : `; point ${state.selected} selected`);
    renderGrid();
    renderSheet();
  }

  // The letter turns and bobs as the demo's wave moves it.
  function animate(now) {
    if (preview.isConnected && state.font.length > 0) {
      const phase = (2 * Math.PI * now) / PREVIEW_PERIOD_MS;
      const context = preview.getContext('2d');
      context.fillStyle = '#000';
      context.fillRect(0, 0, PREVIEW_PX, PREVIEW_PX);
      context.strokeStyle = '#fff';
      drawGlyph(context, glyph(), {
        scale: 1.6,
        centreX: PREVIEW_PX / 2,
        centreY: PREVIEW_PX / 2 + Math.sin(phase) * PREVIEW_BOB_PX,
        angle: (Math.cos(phase) * PREVIEW_TILT_DEGREES * Math.PI) / 180,
        width: 2,
      });
    }
    requestAnimationFrame(animate);
  }

  function pick(index) {
    state.glyph = index;
    state.selected = null;
    say('');
    render();
  }
  choose.addEventListener('change', () => pick(Number(choose.value)));

  // --- Keys and pointer ---------------------------------------------------------

  grid.addEventListener('keydown', (event) => {
    event.stopPropagation();
    const step = event.shiftKey ? BIG_STEP : 1;
    const moves = { ArrowLeft: [-step, 0], ArrowRight: [step, 0], ArrowUp: [0, -step], ArrowDown: [0, step] };
    const key = event.key.length === 1 ? event.key.toLowerCase() : event.key;
    let handled = true;
    if (moves[event.key]) {
      const [dx, dy] = moves[event.key];
      state.cursor = [
        Math.max(GRID_MIN, Math.min(GRID_MAX, state.cursor[0] + dx)),
        Math.max(GRID_MIN, Math.min(GRID_MAX, state.cursor[1] + dy)),
      ];
      render();
    } else if ((event.ctrlKey || event.metaKey) && key === 'z') {
      restore(undoStack, redoStack);
    } else if ((event.ctrlKey || event.metaKey) && key === 'y') {
      restore(redoStack, undoStack);
    } else if (key === 'a') {
      addPoint();
    } else if (key === 'Enter' || key === ' ') {
      selectAtCursor();
    } else if (key === 'm') {
      moveSelected();
    } else if (key === 'j') {
      joinSelected();
    } else if (key === 'Delete' || key === 'Backspace') {
      removeSelected();
    } else {
      handled = false;
    }
    if (handled) event.preventDefault();
  });

  let dragging = null;
  const gridAt = (event) => {
    const box = grid.getBoundingClientRect();
    return [
      fromPx(((event.clientX - box.left) * GRID_PX) / box.width),
      fromPx(((event.clientY - box.top) * GRID_PX) / box.height),
    ];
  };
  grid.addEventListener('pointerdown', (event) => {
    grid.focus();
    state.cursor = gridAt(event);
    selectAtCursor();
    if (state.selected !== null) {
      dragging = state.selected;
      grid.setPointerCapture(event.pointerId);
    }
  });
  grid.addEventListener('pointermove', (event) => {
    if (dragging === null) return;
    state.cursor = gridAt(event);
    render();
  });
  grid.addEventListener('pointerup', () => {
    if (dragging === null) return;
    const [x, y] = glyph().points[dragging];
    if (x !== state.cursor[0] || y !== state.cursor[1]) moveSelected();
    dragging = null;
  });
  grid.style.touchAction = 'none';

  // --- Fonts in and out ---------------------------------------------------------

  // Takes the font `bytes` (a .zft or a ZEP.QX1, as `name` says; null: the
  // built-in font) into the editor.
  function takeFont(bytes, name) {
    try {
      state.font = page.tools.fontGlyphs(bytes, name);
    } catch (error) {
      say(error.message);
      return false;
    }
    undoStack.length = 0;
    redoStack.length = 0;
    state.selected = null;
    if (choose.options.length === 0) {
      choose.append(
        ...state.font.map((letter, index) => element('option', { value: String(index), textContent: letter.name })),
      );
    }
    say('');
    render();
    return true;
  }

  builtin.addEventListener('click', () => takeFont(null, ''));
  saveSource.addEventListener('click', () => download(new Blob([fontSource(state.font)]), SOURCE_NAME));
  saveFont.addEventListener('click', () => {
    const refused = compile(state.font);
    if (refused) return say(refused);
    return download(new Blob([compiled]), 'ZEP.QX1');
  });
  load.addEventListener('change', async () => {
    const file = load.files[0];
    load.value = '';
    if (!file) return;
    if (file.size > MAX_FILE_BYTES) return say(`${file.name}: ${file.size} bytes is more than a font holds`);
    return takeFont(new Uint8Array(await file.arrayBuffer()), file.name);
  });
  use.addEventListener('click', async () => {
    const refused = compile(state.font);
    if (refused) return say(refused);
    ++state.applied;
    return page.useDataFiles([new File([compiled], 'ZEP.QX1')]);
  });

  page.ready.then(() => {
    takeFont(null, '');
    requestAnimationFrame(animate);
  });
}
