// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The letter editor's state without a browser: its changes, undo and redo,
// the grid's edges and the font's limits. In the page the limits are the
// module's font compiler's (the browser test draws through it); here a
// stand-in holds the letters to the same counts and distance, so that the
// editor's side of a refusal shows: the letter kept, no step to undo.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { pageModule } from './page_modules.mjs';

const { createLetters, GRID_MAX, GRID_MIN, SELECT_FIRST, SELECT_TWO } = await pageModule('zep-letters-state.js');
const { GLYPH_LINE_LIMIT, GLYPH_POINT_LIMIT, GLYPH_RADIUS_LIMIT } = await pageModule('zep-facts.js');

function compile(font) {
  for (const glyph of font) {
    const { name, points, segments } = glyph;
    if (points.length > GLYPH_POINT_LIMIT) return `glyph '${name}' has more than ${GLYPH_POINT_LIMIT} points`;
    if (segments.length > GLYPH_LINE_LIMIT) return `glyph '${name}' has more than ${GLYPH_LINE_LIMIT} lines`;
    const far = points.findIndex(([x, y]) => Math.hypot(x, y) > GLYPH_RADIUS_LIMIT);
    if (far >= 0) return `point ${far} of glyph '${name}' is too far out`;
  }
  return '';
}

const font = () => [
  { name: ' ', points: [], segments: [] },
  { name: 'A', points: [[0, 0]], segments: [] },
  { name: 'B', points: [], segments: [] },
];

function started() {
  const letters = createLetters({ compile });
  letters.takeFont(font());
  letters.pick(1);
  return letters;
}
const at = (letters, index = letters.store.get().glyph) => letters.store.get().font[index];

test('each change is one step to undo, and redo puts it back', () => {
  const letters = started();
  const original = at(letters);
  letters.putCursor(2, 3);
  assert.equal(letters.addPoint(), true);
  assert.deepEqual(at(letters).points, [
    [0, 0],
    [2, 3],
  ]);
  assert.equal(letters.store.get().selected, 1);
  letters.moveCursor(1, 0);
  letters.moveSelected();
  assert.deepEqual(at(letters).points[1], [3, 3]);
  letters.undo();
  assert.deepEqual(at(letters).points[1], [2, 3]);
  assert.equal(letters.store.get().selected, null);
  assert.deepEqual([letters.store.get().undoSteps.length, letters.store.get().redoSteps.length], [1, 1]);
  letters.redo();
  assert.deepEqual(at(letters).points[1], [3, 3]);
  letters.undo();
  letters.undo();
  assert.deepEqual(at(letters), original);
  letters.undo(); // nothing left: nothing happens
  assert.deepEqual(at(letters), original);
  // A new change after undo: the steps undone are gone.
  letters.redo();
  letters.putCursor(-1, -1);
  letters.addPoint();
  assert.equal(letters.store.get().redoSteps.length, 0);
  letters.redo();
  assert.deepEqual(at(letters).points, [
    [0, 0],
    [2, 3],
    [-1, -1],
  ]);
  // The font first taken in was never written to: its letter is as it came.
  assert.deepEqual(original.points, [[0, 0]]);
});

test('undo goes back to the letter it changed', () => {
  const letters = started();
  letters.putCursor(5, 5);
  letters.addPoint();
  letters.pick(2);
  letters.addPoint();
  assert.deepEqual(at(letters, 2).points, [[5, 5]]);
  letters.undo();
  assert.equal(letters.store.get().glyph, 2);
  assert.deepEqual(at(letters, 2).points, []);
  letters.pick(0);
  letters.undo();
  assert.equal(letters.store.get().glyph, 1);
  assert.deepEqual(at(letters, 1).points, [[0, 0]]);
  // A font taken in has no steps.
  letters.takeFont(font());
  assert.deepEqual([letters.store.get().undoSteps.length, letters.store.get().redoSteps.length], [0, 0]);
});

test("beyond the font's limits a change is refused in words, the letter kept", () => {
  const letters = started();
  letters.clearLetter();
  for (let i = 0; i < GLYPH_POINT_LIMIT; ++i) {
    letters.putCursor(i - 8, 0);
    assert.equal(letters.addPoint(), true, `point ${i}`);
  }
  const steps = letters.store.get().undoSteps.length;
  letters.putCursor(0, 5);
  assert.equal(letters.addPoint(), false);
  assert.equal(letters.store.get().problem, `glyph 'A' has more than ${GLYPH_POINT_LIMIT} points`);
  assert.equal(at(letters).points.length, GLYPH_POINT_LIMIT);
  assert.equal(letters.store.get().undoSteps.length, steps);
  // Lines: each joins point 0 with the next one.
  for (let i = 1; i <= GLYPH_LINE_LIMIT + 1; ++i) {
    letters.putCursor(-8, 0);
    letters.selectAtCursor();
    letters.putCursor(i - 8, 0);
    assert.equal(letters.joinSelected(), i <= GLYPH_LINE_LIMIT, `line ${i}`);
  }
  assert.equal(at(letters).segments.length, GLYPH_LINE_LIMIT);
  assert.match(letters.store.get().problem, /more than \d+ lines/);
  // The next change that is taken clears the refusal.
  letters.undo();
  assert.equal(letters.store.get().problem, '');
  // A point too far out for the demo's tables, on the grid's far corner.
  letters.clearLetter();
  letters.moveCursor(1000, 1000);
  assert.deepEqual(letters.store.get().cursor, [GRID_MAX, GRID_MAX]);
  assert.equal(letters.addPoint(), false);
  assert.match(letters.store.get().problem, /too far out/);
  letters.moveCursor(-1000, -1000);
  assert.deepEqual(letters.store.get().cursor, [GRID_MIN, GRID_MIN]);
  letters.putCursor(-1000, 7);
  assert.deepEqual(letters.store.get().cursor, [GRID_MIN, 7]);
});

test('join parts joined points, removal renumbers the lines, and each needs its points', () => {
  const letters = started();
  letters.putCursor(4, 0);
  letters.addPoint(); // point 1, selected
  letters.putCursor(0, 0);
  letters.joinSelected();
  assert.deepEqual(at(letters).segments, [[1, 0]]);
  assert.equal(letters.store.get().selected, 0);
  letters.putCursor(8, 8);
  letters.addPoint(); // point 2, selected
  letters.putCursor(4, 0);
  letters.joinSelected();
  assert.deepEqual(at(letters).segments, [
    [1, 0],
    [2, 1],
  ]);
  // With the cursor on no other point, join waits for the point tapped next.
  assert.equal(letters.joinSelected(), false);
  assert.deepEqual([letters.store.get().joining, letters.store.get().problem], [1, '']);
  letters.tapAt(8, 8); // 1 and 2 again: parted
  assert.deepEqual(at(letters).segments, [[1, 0]]);
  assert.deepEqual([letters.store.get().joining, letters.store.get().selected], [null, 2]);
  // A tap on the waiting point itself, or on no point, only selects.
  letters.joinSelected();
  letters.tapAt(8, 8);
  assert.deepEqual([letters.store.get().joining, letters.store.get().selected], [null, 2]);
  letters.joinSelected();
  letters.tapAt(-7, 7);
  assert.deepEqual([letters.store.get().joining, letters.store.get().selected], [null, null]);
  assert.deepEqual(letters.store.get().cursor, [-7, 7]);
  assert.equal(letters.joinSelected(), false);
  assert.equal(letters.store.get().problem, SELECT_TWO);
  assert.deepEqual(at(letters).segments, [[1, 0]]);
  // Point 0 goes: the line from 1 to 0 with it, and 2 becomes 1.
  letters.putCursor(0, 0);
  letters.selectAtCursor();
  letters.removeSelected();
  assert.deepEqual(at(letters).points, [
    [4, 0],
    [8, 8],
  ]);
  assert.deepEqual(at(letters).segments, []);
  // With nothing selected, moving and removing say so and change nothing.
  const before = letters.store.get().font;
  letters.putCursor(-3, -3);
  letters.selectAtCursor();
  assert.equal(letters.store.get().selected, null);
  assert.equal(letters.moveSelected(), false);
  assert.equal(letters.store.get().problem, SELECT_FIRST);
  letters.pick(1);
  assert.equal(letters.removeSelected(), false);
  assert.equal(letters.store.get().font, before);
});

test('the views hear of each change once; a refusal changes only the words', () => {
  const letters = started();
  const heard = [];
  letters.store.subscribe((state, before) =>
    heard.push(Object.keys(state).filter((key) => !Object.is(state[key], before[key]))),
  );
  letters.putCursor(1, 1);
  letters.putCursor(1, 1);
  letters.addPoint();
  letters.moveCursor(GRID_MAX, 0);
  letters.addPoint();
  assert.deepEqual(heard, [['cursor'], ['font', 'selected', 'undoSteps'], ['cursor'], ['problem']]);
  assert.ok(Object.isFrozen(letters.store.get()));
  // Before a font is taken in, nothing changes.
  const empty = createLetters({ compile });
  assert.equal(empty.addPoint(), false);
  empty.selectAtCursor();
  empty.undo();
  assert.deepEqual(empty.store.get().font, []);
});
