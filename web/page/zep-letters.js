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
// move it, tap Join / part and then the other point to join the selected
// one with it; every action has its button too. Its state and the changes to
// it are zep-letters-state.js's store; the views here draw themselves from
// it. What it knows is in window.zepLetters, which the browser test reads.
import { GLYPH_LINE_LIMIT, GLYPH_POINT_LIMIT } from './zep-facts.js';
import { download, element } from './zep-dom.js';
import { createLetters, GRID_MAX, GRID_MIN } from './zep-letters-state.js';
import { changedIn } from './zep-store.js';

const SOURCE_NAME = 'letters.zft';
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
  // The font file last compiled.
  let compiled = new Uint8Array();
  // Compiles `font` with the module's font compiler: '' when it is within
  // the font's limits, else the compiler's words.
  function compile(font) {
    try {
      compiled = page.tools.buildFont(fontSource(font), SOURCE_NAME);
    } catch (error) {
      return error.message;
    }
    return '';
  }
  const letters = createLetters({ compile });
  const { store } = letters;
  Object.defineProperty(window, 'zepLetters', {
    get: () => {
      const state = store.get();
      return { ...state, undo: state.undoSteps.length, redo: state.redoSteps.length };
    },
    configurable: true,
  });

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
    ['add', 'Add point', letters.addPoint],
    ['select', 'Select point', letters.selectAtCursor],
    ['move', 'Move here', letters.moveSelected],
    ['join', 'Join / part', letters.joinSelected],
    ['delete', 'Remove point', letters.removeSelected],
    ['clear', 'Clear letter', letters.clearLetter],
  ]).map(([id, label, act]) => {
    const button = element('button', { type: 'button', id: `zep-letters-${id}`, textContent: label });
    button.addEventListener('click', () => act());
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
      element('p', {
        className: 'zep-quiet',
        textContent:
          'Tap or click the grid to put the cursor there and select the point under it; drag a point ' +
          'to move it; Join / part, then tap the other point. Keys: arrows, A, Enter, M, J, Delete.',
      }),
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

  undo.addEventListener('click', letters.undo);
  redo.addEventListener('click', letters.redo);

  // --- Drawing: each view from the store, when what it shows changed ----------

  const toPx = (value) => (value - GRID_MIN) * CELL_PX + CELL_PX / 2;
  const fromPx = (px) => Math.floor(px / CELL_PX) + GRID_MIN;

  function renderGrid({ font, glyph, selected, cursor }) {
    const context = grid.getContext('2d');
    context.fillStyle = '#000';
    context.fillRect(0, 0, GRID_PX, GRID_PX);
    context.fillStyle = '#223';
    for (let v = GRID_MIN; v <= GRID_MAX; ++v) {
      for (let w = GRID_MIN; w <= GRID_MAX; ++w) {
        if ((v % 4 === 0 && w % 4 === 0) || v === 0 || w === 0) context.fillRect(toPx(v) - 1, toPx(w) - 1, 2, 2);
      }
    }
    const letter = font[glyph];
    context.strokeStyle = '#5ff';
    drawGlyph(context, letter, { scale: CELL_PX, centreX: toPx(0), centreY: toPx(0), width: 3 });
    letter.points.forEach(([x, y], index) => {
      context.fillStyle = index === selected ? '#ff5' : '#fff';
      context.fillRect(toPx(x) - 3, toPx(y) - 3, 6, 6);
    });
    const [cx, cy] = cursor;
    context.strokeStyle = '#f5f';
    context.lineWidth = 1;
    context.strokeRect(toPx(cx) - 5, toPx(cy) - 5, 10, 10);
  }

  function renderSheet({ font, glyph }) {
    sheet.replaceChildren(
      ...font.map((letter, index) => {
        const cell = element('canvas', { width: SHEET_CELL_PX, height: SHEET_CELL_PX });
        const context = cell.getContext('2d');
        context.fillStyle = '#000';
        context.fillRect(0, 0, SHEET_CELL_PX, SHEET_CELL_PX);
        context.strokeStyle = index === glyph ? '#ff5' : '#aaa';
        drawGlyph(context, letter, { scale: 0.9, centreX: SHEET_CELL_PX / 2, centreY: SHEET_CELL_PX / 2, width: 1.5 });
        const button = element('button', { type: 'button', className: 'zep-letters-cell', title: letter.name }, cell);
        button.setAttribute('aria-label', `Letter ${letter.name}`);
        button.setAttribute('aria-pressed', String(index === glyph));
        button.addEventListener('click', () => letters.pick(index));
        return button;
      }),
    );
  }

  function render(state, before) {
    problem.textContent = state.problem;
    if (state.font.length === 0) return;
    if (choose.options.length === 0) {
      choose.append(
        ...state.font.map((letter, index) => element('option', { value: String(index), textContent: letter.name })),
      );
    }
    choose.value = String(state.glyph);
    undo.disabled = state.undoSteps.length === 0;
    redo.disabled = state.redoSteps.length === 0;
    const letter = state.font[state.glyph];
    where.textContent =
      `Cursor ${state.cursor[0]},${state.cursor[1]}; ${letter.points.length} of ${GLYPH_POINT_LIMIT} points, ` +
      `${letter.segments.length} of ${GLYPH_LINE_LIMIT} lines` +
      (state.selected === null ? '' : `; point ${state.selected} selected`) +
      (state.joining === null ? '' : `; joining point ${state.joining}: tap the other point, or J on it`);
    if (changedIn(state, before, ['font', 'glyph', 'selected', 'cursor'])) renderGrid(state);
    if (changedIn(state, before, ['font', 'glyph'])) renderSheet(state);
  }
  store.subscribe(render);

  // The letter turns and bobs as the demo's wave moves it.
  function animate(now) {
    const { font, glyph } = store.get();
    if (preview.isConnected && font.length > 0) {
      const phase = (2 * Math.PI * now) / PREVIEW_PERIOD_MS;
      const context = preview.getContext('2d');
      context.fillStyle = '#000';
      context.fillRect(0, 0, PREVIEW_PX, PREVIEW_PX);
      context.strokeStyle = '#fff';
      drawGlyph(context, font[glyph], {
        scale: 1.6,
        centreX: PREVIEW_PX / 2,
        centreY: PREVIEW_PX / 2 + Math.sin(phase) * PREVIEW_BOB_PX,
        angle: (Math.cos(phase) * PREVIEW_TILT_DEGREES * Math.PI) / 180,
        width: 2,
      });
    }
    requestAnimationFrame(animate);
  }

  choose.addEventListener('change', () => letters.pick(Number(choose.value)));

  // --- Keys and pointer ---------------------------------------------------------

  grid.addEventListener('keydown', (event) => {
    event.stopPropagation();
    const step = event.shiftKey ? BIG_STEP : 1;
    const moves = { ArrowLeft: [-step, 0], ArrowRight: [step, 0], ArrowUp: [0, -step], ArrowDown: [0, step] };
    const key = event.key.length === 1 ? event.key.toLowerCase() : event.key;
    let handled = true;
    if (moves[event.key]) {
      const [dx, dy] = moves[event.key];
      letters.moveCursor(dx, dy);
    } else if ((event.ctrlKey || event.metaKey) && key === 'z') {
      letters.undo();
    } else if ((event.ctrlKey || event.metaKey) && key === 'y') {
      letters.redo();
    } else if (key === 'a') {
      letters.addPoint();
    } else if (key === 'Enter' || key === ' ') {
      letters.selectAtCursor();
    } else if (key === 'm') {
      letters.moveSelected();
    } else if (key === 'j') {
      letters.joinSelected();
    } else if (key === 'Delete' || key === 'Backspace') {
      letters.removeSelected();
    } else {
      handled = false;
    }
    if (handled) event.preventDefault();
  });

  // A tap puts the cursor there and selects the point under it; a drag of
  // a point (mouse, pen or finger) moves it where it is let go.
  let dragging = null;
  /** @returns {[number, number]} */
  const gridPlace = (event) => {
    const box = grid.getBoundingClientRect();
    return [
      fromPx(((event.clientX - box.left) * GRID_PX) / box.width),
      fromPx(((event.clientY - box.top) * GRID_PX) / box.height),
    ];
  };
  grid.addEventListener('pointerdown', (event) => {
    grid.focus();
    letters.tapAt(...gridPlace(event));
    const { selected } = store.get();
    if (selected !== null) {
      dragging = selected;
      grid.setPointerCapture(event.pointerId);
    }
  });
  grid.addEventListener('pointermove', (event) => {
    if (dragging !== null) letters.putCursor(...gridPlace(event));
  });
  grid.addEventListener('pointerup', () => {
    if (dragging === null) return;
    const { font, glyph, cursor } = store.get();
    const [x, y] = font[glyph].points[dragging];
    if (x !== cursor[0] || y !== cursor[1]) letters.moveSelected();
    dragging = null;
  });
  grid.addEventListener('pointercancel', () => {
    dragging = null;
  });
  grid.style.touchAction = 'none';

  // --- Fonts in and out ---------------------------------------------------------

  // Takes the font `bytes` (a .zft or a ZEP.QX1, as `name` says; null: the
  // built-in font) into the editor.
  function takeFont(bytes, name) {
    let font;
    try {
      font = page.tools.fontGlyphs(bytes, name);
    } catch (error) {
      letters.say(error.message);
      return false;
    }
    letters.takeFont(font);
    return true;
  }

  builtin.addEventListener('click', () => takeFont(null, ''));
  saveSource.addEventListener('click', () => download(new Blob([fontSource(store.get().font)]), SOURCE_NAME));
  saveFont.addEventListener('click', () => {
    const refused = compile(store.get().font);
    if (refused) return letters.say(refused);
    return download(new Blob([compiled]), 'ZEP.QX1');
  });
  load.addEventListener('change', async () => {
    const file = load.files[0];
    load.value = '';
    if (!file) return;
    if (file.size > MAX_FILE_BYTES) return letters.say(`${file.name}: ${file.size} bytes is more than a font holds`);
    return takeFont(new Uint8Array(await file.arrayBuffer()), file.name);
  });
  use.addEventListener('click', async () => {
    const refused = compile(store.get().font);
    if (refused) return letters.say(refused);
    letters.countApplied();
    return page.useDataFiles([new File([compiled], 'ZEP.QX1')]);
  });

  page.ready.then(() => {
    takeFont(null, '');
    requestAnimationFrame(animate);
  });
}
