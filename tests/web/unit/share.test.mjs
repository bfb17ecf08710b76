// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The share link: what a fragment made of a text and speed gives back, and
// the words for each way a link can be damaged.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { pageModule } from './page_modules.mjs';

const { readFragment, shareFragment } = await pageModule('zep-share.js');
const { MAX_SCROLL_SPEED, MIN_SCROLL_SPEED, MAX_TEXT_BYTES } = await pageModule('zep-facts.js');

test('a text and speed come back from their fragment as they went in', async () => {
  const cases = [
    ['HELLO   z', 5],
    ['', MIN_SCROLL_SPEED],
    ['ÄÖÜ ½ ░▒▓ — 漢字 😀 z', MAX_SCROLL_SPEED],
    ['&speed=9#text=a\nb\r\nz', 7],
    ['A'.repeat(2 * MAX_TEXT_BYTES - 1) + 'z', 12],
  ];
  for (const [text, speed] of cases) {
    const fragment = await shareFragment(text, speed);
    assert.match(fragment, /^text=[A-Za-z0-9_-]*&speed=\d+$/, 'only base64url and the speed');
    assert.deepEqual(await readFragment(`#${fragment}`), { text, speed }, `text of ${text.length}`);
    assert.deepEqual(await readFragment(fragment), { text, speed }, 'without its #');
  }
});

test('a fragment without a shared text is no link', async () => {
  for (const fragment of ['', '#', '#speed=5', '#other=1&more']) {
    assert.equal(await readFragment(fragment), null, fragment);
  }
});

test('a damaged link says why, and the built-in text is shown', async () => {
  const good = await shareFragment('ZEP z', 5);
  const packed = good.slice('text='.length, good.indexOf('&'));
  const cases = [
    [`text=${packed}&speed=${MAX_SCROLL_SPEED + 1}`, /speed is not a whole number from 0 to 32/],
    [`text=${packed}&speed=-1`, /speed is not a whole number/],
    [`text=${packed}&speed=5.5`, /speed is not a whole number/],
    [`text=${packed}&speed=`, /speed is not a whole number/],
    [`text=${packed.slice(0, -3)}&speed=5`, /damaged \(its text does not unpack\): perhaps it was cut short/],
    ['text=ab+c&speed=5', /damaged \(it has characters that base64url has not\)/],
    ['text=A&speed=5', /damaged/],
    [`text=${'A'.repeat(200001)}`, /too long \(200006 characters after the #\)/],
  ];
  for (const [fragment, words] of cases) {
    const read = await readFragment(fragment);
    assert.ok(read && 'problem' in read, `${fragment.slice(0, 40)}: ${JSON.stringify(read)}`);
    assert.match(read.problem, words);
    assert.match(read.problem, /the built-in text is shown\.$/);
  }
});

test('a text the demo cannot read is refused, however well it packs', async () => {
  const long = await shareFragment('A'.repeat(2 * MAX_TEXT_BYTES + 1), 5);
  const read = await readFragment(long);
  assert.match(read.problem, /too long for the demo/);
});

test('a text that is not UTF-8 is refused', async () => {
  const stream = new Blob([Uint8Array.of(0x41, 0xff, 0x7a)]).stream().pipeThrough(new CompressionStream('deflate'));
  const packed = new Uint8Array(await new Response(stream).arrayBuffer());
  const base64url = Buffer.from(packed).toString('base64url');
  const read = await readFragment(`text=${base64url}&speed=5`);
  assert.match(read.problem, /not UTF-8/);
});
