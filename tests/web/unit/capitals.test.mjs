// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// Capitals as you type: what each typed letter becomes, key by key, as the
// editor applies the rule to its text field.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { pageModule } from './page_modules.mjs';

const { FRESH_TYPING, typeWithCapitals } = await pageModule('zep-capitals.js');

// Types `keys` one key at a time at the cursor (the end of `value`, or
// `cursor`), as the field does: the rule's edit, the cursor after it.
function typeKeys(keys, { value = '', cursor = value.length, memory = FRESH_TYPING } = {}) {
  for (const key of Array.from(keys)) {
    const edit = typeWithCapitals(value, cursor, cursor, key, memory);
    value = value.slice(0, edit.from) + edit.text + value.slice(cursor);
    cursor = edit.from + edit.text.length;
    memory = edit.memory;
  }
  return { value, cursor, memory };
}

test('small letters typed become capitals, a command letter on its own stays the command', () => {
  const cases = [
    ['hello friend', 'HELLO FRIEND'],
    ['hello friend  z', 'HELLO FRIEND  z'],
    ['happy birthday, dad!', 'HAPPY BIRTHDAY, DAD!'],
    ['have a nice day', 'HAVE a NICE DAY'],
    ['hi d!', 'HI d!'],
    ['jazz', 'JAZZ'],
    ['fritz', 'FRITZ'],
    ['a', 'a'],
    ['z', 'z'],
    ['a.', 'a.'],
    ['ab', 'AB'],
    ['g hello c', 'g HELLO c'],
    ['x1 f 2y', 'X1 f 2Y'],
    ['häagen öl åsa', 'HÄAGEN ÖL ÅSA'],
    ['12 + 3 = ?', '12 + 3 = ?'],
    // Typed in capitals, a small command letter is the command wherever it is.
    ['HELLO FROM A FRIEND  z', 'HELLO FROM A FRIEND  z'],
    ['OKa', 'OKa'],
    ['HIadz', 'HIadz'],
    ['OKahi', 'OKaHI'],
  ];
  for (const [keys, shown] of cases) assert.equal(typeKeys(keys).value, shown, keys);
});

test('a standing command letter becomes a capital only when its word goes on at once', () => {
  // The next key, right after it, is a letter: the word's first letter.
  let typed = typeKeys('f');
  assert.equal(typed.memory.standing, 0);
  typed = typeKeys('r', typed);
  assert.deepEqual([typed.value, typed.cursor, typed.memory.standing], ['FR', 2, -1]);
  // Anywhere else the key leaves it as it is: the cursor moved away first.
  const away = typeKeys('a HI');
  const elsewhere = typeKeys('x', { value: away.value, cursor: 2, memory: { ...away.memory, standing: 0 } });
  assert.equal(elsewhere.value, 'a XHI');
  // A key typed in place of a selection does not make it a word either.
  const edit = typeWithCapitals('a bc', 1, 2, 'q', { capitals: false, standing: 0 });
  assert.deepEqual([edit.from, edit.text], [1, 'Q']);
  // Several characters at once (an input method's word) go through the same rule.
  assert.deepEqual(typeWithCapitals('', 0, 0, 'dab', FRESH_TYPING).text, 'DAB');
  assert.deepEqual(typeWithCapitals('', 0, 0, 'a b', FRESH_TYPING).text, 'a b');
  assert.deepEqual(typeWithCapitals('x', 1, 1, 'a', { capitals: false, standing: -1 }).text, 'A');
});

test('letters put in by the command buttons are never changed by typing', () => {
  // The buttons' a and d after HI: the editor forgets any standing letter.
  const memory = { ...typeKeys('hi').memory, standing: -1 };
  const typed = typeKeys('hey', { value: 'HIad', memory });
  assert.equal(typed.value, 'HIadHEY');
  // A command letter typed after them is on its own: the buttons' letters
  // are commands, no word.
  assert.equal(typeKeys(' d', { value: 'HIad', memory }).value, 'HIad d');
  assert.equal(typeKeys('d', { value: 'HIa', memory }).value, 'HIad');
  // Inside a word of capitals typed earlier, a command letter is a capital.
  assert.equal(typeKeys('a', { value: 'HLLO', cursor: 1 }).value, 'HALLO');
});
