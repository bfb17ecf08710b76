// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The page's small pure parts: joined key scripts, the address's test entry, the
// store that owns a part's state, and the status line drawn from it.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { pageModule } from './page_modules.mjs';

const { joinKeyScripts } = await pageModule('zep-keys.js');
const { addressParameter, readTestEntry } = await pageModule('zep-address.js');
const { changedIn, createStore } = await pageModule('zep-store.js');
const { statusText } = await pageModule('zep-view.js');
const { initialPageState } = await pageModule('zep-runs.js');

test('key scripts are joined in order, the empty ones left out', () => {
  assert.equal(joinKeyScripts('', '0:+', '', '40:esc'), '0:+,40:esc');
  assert.equal(joinKeyScripts('', ''), '');
});

test("the address's parameters are read as written", () => {
  const cases = [
    ['?test=1&frames=40&keys=0:+,30:esc', 'keys', '0:+,30:esc'],
    ['?keys=a%2Cb', 'keys', 'a,b'],
    ['?keys=%E0%A4', 'keys', '%E0%A4'],
    ['?keys', 'keys', ''],
    ['?key=1', 'keys', null],
    ['', 'keys', null],
  ];
  for (const [search, name, value] of cases) assert.equal(addressParameter(search, name), value, search);
});

test('the test entry needs a whole number of frames above 0', () => {
  const cases = [
    ['', { on: false, frames: 0, keys: '', problem: '' }],
    ['?test=1', { on: true, frames: 1, keys: '', problem: '' }],
    ['?test=1&frames=400&keys=40:+', { on: true, frames: 400, keys: '40:+', problem: '' }],
    ['?test=0&frames=400', { on: false, frames: 0, keys: '', problem: '' }],
  ];
  for (const [search, entry] of cases) assert.deepEqual(readTestEntry(search), entry, search);
  for (const frames of ['0', '-3', '2.5', 'ten', '']) {
    assert.match(readTestEntry(`?test=1&frames=${frames}`).problem, /frames=N with N a whole number above 0/, frames);
  }
});

test('the store tells its listeners of each change, and of nothing else', () => {
  const store = createStore({ a: 1, b: 'x', list: [] });
  const seen = [];
  const stop = store.subscribe((state, before) => seen.push([before.a, state.a, changedIn(state, before, ['b'])]));
  store.set({ a: 1 });
  store.set({ a: 2 });
  store.set({ b: 'y', a: 2 });
  stop();
  store.set({ a: 3 });
  assert.deepEqual(seen, [
    [1, 2, false],
    [2, 2, true],
  ]);
  assert.equal(store.get().a, 3);
  assert.ok(Object.isFrozen(store.get()));
  assert.throws(() => {
    'use strict';
    store.get().a = 4;
  }, TypeError);
});

test('the status line says what the demo is doing', () => {
  const start = initialPageState(false);
  const cases = [
    [{}, false, 'Loading…'],
    [{ ready: true }, false, 'Loading…'],
    [{ ready: true, runs: 1, running: true, frames: 12, speed: 5 }, false, 'Frame 12 · speed 5'],
    [{ ready: true, runs: 1, running: true, frames: 12, speed: 7, paused: true }, false, 'Frame 12 · speed 7 · paused'],
    [{ ready: true, runs: 1, ended: true, exitStatus: 1 }, false, 'Ended (exit status 1)'],
    [
      { ready: true, runs: 1, testDone: true, frames: 400, unpacedFps: 5123.4 },
      true,
      'Test run: frame 399, 5123 frames a second',
    ],
    [{ error: 'The demo could not be loaded' }, false, 'The demo could not be loaded'],
    [{ ready: true, error: 'The demo could not start: no' }, false, 'The demo could not start: no'],
  ];
  for (const [change, testEntry, text] of cases) {
    assert.equal(statusText({ ...start, ...change }, testEntry), text, JSON.stringify(change));
  }
});
