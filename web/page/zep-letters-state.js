// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The letter editor's state and every change to it, without the page: the
// font being drawn, the letter chosen, the grid's cursor, the selected
// point, the last refusal and the undo and redo steps, in one store
// (zep-store.js) that the editor's views subscribe to. A change to a letter
// goes through `compile` (the module's font compiler in the page): kept as
// one undo step when the font stays within its limits, refused with the
// compiler's words when not, the letter as it was.
import { GLYPH_COORDINATE_MIN, GLYPH_RADIUS_LIMIT } from './zep-facts.js';
import { createStore } from './zep-store.js';

// The grid the cursor moves on: the coordinates a font file can hold that
// lie near the glyph (the compiler says which of them are too far out).
export const GRID_MIN = GLYPH_COORDINATE_MIN;
export const GRID_MAX = GLYPH_RADIUS_LIMIT;

/** @typedef {import('./zep-tools.js').Glyph} Glyph */
/** @typedef {{ glyph: number, letter: Glyph }} Step a letter as it was before a change */

/**
 * @typedef {object} LettersState
 * @property {ReadonlyArray<Glyph>} font the font being drawn, 64 glyphs once taken in
 * @property {number} glyph the letter chosen
 * @property {readonly [number, number]} cursor the grid's cursor
 * @property {number | null} selected the selected point of the letter
 * @property {number | null} joining the point that the next point tapped is joined with
 * @property {string} problem why the last change was refused, '' for none
 * @property {number} applied fonts handed to the demo
 * @property {ReadonlyArray<Step>} undoSteps
 * @property {ReadonlyArray<Step>} redoSteps
 */

const clone = (/** @type {Glyph} */ glyph) => ({
  name: glyph.name,
  points: glyph.points.map((p) => [...p]),
  segments: glyph.segments.map((s) => [...s]),
});
const onGrid = (/** @type {number} */ value) => Math.max(GRID_MIN, Math.min(GRID_MAX, value));
/** @type {ReadonlyArray<Step>} */
const NO_STEPS = Object.freeze([]);

export const SELECT_FIRST = 'Select a point first (Enter on it, or tap it).';
export const SELECT_TWO = 'Select a point, then join it with another: put the cursor on it, or tap it.';

/**
 * The letter editor's store and its changes. `compile(font)` answers ''
 * when the font is within its limits, else the words that say why not.
 * @param {{ compile: (font: ReadonlyArray<Glyph>) => string }} parts
 */
export function createLetters({ compile }) {
  const store = createStore(
    /** @type {LettersState} */ ({
      font: [],
      glyph: 1,
      cursor: [0, 0],
      selected: null,
      joining: null,
      problem: '',
      applied: 0,
      undoSteps: NO_STEPS,
      redoSteps: NO_STEPS,
    }),
  );
  const letter = () => store.get().font[store.get().glyph];
  const say = (/** @type {string} */ problem) => store.set({ problem });

  // Applies `edit` to a copy of the letter: kept (one undo step, the redo
  // steps gone) when the compiler takes the font, refused in its words when not.
  function change(/** @type {(glyph: Glyph) => void} */ edit, /** @type {number | null} */ selectAfter) {
    const { font, glyph, undoSteps } = store.get();
    if (font.length === 0) return false;
    const after = clone(font[glyph]);
    edit(after);
    const changed = font.slice();
    changed[glyph] = after;
    const refused = compile(changed);
    if (refused) {
      say(refused);
      return false;
    }
    store.set({
      font: changed,
      selected: selectAfter,
      joining: null,
      problem: '',
      undoSteps: [...undoSteps, { glyph, letter: font[glyph] }],
      redoSteps: NO_STEPS,
    });
    return true;
  }

  // Takes the last step of one list back, keeping the letter it replaces on the other.
  function restore(/** @type {'undoSteps' | 'redoSteps'} */ from, /** @type {'undoSteps' | 'redoSteps'} */ to) {
    const state = store.get();
    const step = state[from].at(-1);
    if (!step) return;
    const font = state.font.slice();
    font[step.glyph] = step.letter;
    store.set({
      font,
      glyph: step.glyph,
      selected: null,
      joining: null,
      problem: '',
      [from]: state[from].slice(0, -1),
      [to]: [...state[to], { glyph: step.glyph, letter: state.font[step.glyph] }],
    });
  }

  // The cursor on the grid's point nearest to x, y.
  function putCursor(/** @type {number} */ x, /** @type {number} */ y) {
    const cursor = /** @type {const} */ ([onGrid(x), onGrid(y)]);
    const [cx, cy] = store.get().cursor;
    if (cursor[0] !== cx || cursor[1] !== cy) store.set({ cursor });
  }

  const pointAtCursor = () => {
    const [cx, cy] = store.get().cursor;
    return letter().points.findIndex(([x, y]) => x === cx && y === cy);
  };

  function joinSelected() {
    const { selected, font } = store.get();
    if (font.length === 0) return false;
    if (selected === null) {
      say(SELECT_TWO);
      return false;
    }
    const other = pointAtCursor();
    if (other < 0 || other === selected) {
      store.set({ joining: selected, problem: '' });
      return false;
    }
    return change((glyph) => {
      const at = glyph.segments.findIndex(
        ([p, q]) => (p === selected && q === other) || (p === other && q === selected),
      );
      if (at >= 0) {
        glyph.segments.splice(at, 1);
      } else {
        glyph.segments.push([selected, other]);
      }
    }, other);
  }

  return {
    store,
    say,
    /**
     * A whole font in place of the one drawn: no steps to undo.
     * @param {ReadonlyArray<Glyph>} font
     */
    takeFont(font) {
      store.set({ font, selected: null, joining: null, problem: '', undoSteps: NO_STEPS, redoSteps: NO_STEPS });
    },
    /** @param {number} glyph */
    pick(glyph) {
      store.set({ glyph, selected: null, joining: null, problem: '' });
    },
    putCursor,
    /** @param {number} dx @param {number} dy */
    moveCursor(dx, dy) {
      const [x, y] = store.get().cursor;
      putCursor(x + dx, y + dy);
    },
    addPoint() {
      const cursor = store.get().cursor;
      if (store.get().font.length === 0) return false;
      return change((glyph) => glyph.points.push([...cursor]), letter().points.length);
    },
    selectAtCursor() {
      if (store.get().font.length === 0) return;
      const index = pointAtCursor();
      store.set({ selected: index >= 0 ? index : null, joining: null });
    },
    moveSelected() {
      const { selected, cursor } = store.get();
      if (selected === null) {
        say(SELECT_FIRST);
        return false;
      }
      return change((glyph) => {
        glyph.points[selected] = [...cursor];
      }, selected);
    },
    // Joins the selected point with the one under the cursor, or parts them;
    // with the cursor on no other point, the next point tapped is the other.
    joinSelected,
    /**
     * A tap or click on the grid: the cursor there; the point there
     * selected, or joined with the point waiting for it.
     * @param {number} x @param {number} y
     */
    tapAt(x, y) {
      putCursor(x, y);
      const { font, joining } = store.get();
      if (font.length === 0) return;
      const index = pointAtCursor();
      if (joining !== null && index >= 0 && index !== joining) {
        store.set({ selected: joining });
        joinSelected();
        return;
      }
      store.set({ selected: index >= 0 ? index : null, joining: null });
    },
    removeSelected() {
      const { selected } = store.get();
      if (selected === null) {
        say(SELECT_FIRST);
        return false;
      }
      return change((glyph) => {
        glyph.points.splice(selected, 1);
        glyph.segments = glyph.segments
          .filter(([a, b]) => a !== selected && b !== selected)
          .map(([a, b]) => [a > selected ? a - 1 : a, b > selected ? b - 1 : b]);
      }, null);
    },
    clearLetter() {
      return change((glyph) => {
        glyph.points = [];
        glyph.segments = [];
      }, null);
    },
    undo: () => restore('undoSteps', 'redoSteps'),
    redo: () => restore('redoSteps', 'undoSteps'),
    /** The font went to the demo. */
    countApplied() {
      store.set({ applied: store.get().applied + 1 });
    },
  };
}
