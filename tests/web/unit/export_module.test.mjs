// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The exports' own module instance without a browser: a stand-in for the
// module's factory with a file system of a few files, so that what the page
// does around the instance shows: it is made once and kept, it gets the
// screen's data set before each export, and an instance that aborts in the
// middle of an export fails that export (its suspended run never settles)
// and is made again for the next.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { pageModule } from './page_modules.mjs';

const { DATA_FILE_NAMES } = await pageModule('zep-facts.js');

/** A module's file system of path → bytes, as much of it as the page uses. */
function fileSystem(files = {}) {
  const held = new Map(Object.entries(files));
  return {
    held,
    mkdirTree() {},
    analyzePath: (path) => ({ exists: held.has(path) }),
    readFile: (path) => held.get(path),
    writeFile: (path, bytes) => held.set(path, bytes),
    unlink: (path) => held.delete(path),
  };
}

const made = [];
globalThis.createZepModule = async (options) => {
  const instance = { FS: fileSystem(), options };
  made.push(instance);
  return instance;
};
const { inExportModule } = await pageModule('zep-export-module.js');

const [first, second] = DATA_FILE_NAMES;
const screen = { FS: fileSystem({ [`/data/${first}`]: new Uint8Array([1, 2]) }) };

test('one instance serves every export, with the data set the screen has at the time', async () => {
  const before = made.length;
  const got = await inExportModule(screen, '/data', async (module) => module);
  assert.deepEqual(got.FS.held.get(`/data/${first}`), new Uint8Array([1, 2]));
  // A file gone from the screen's data set is gone from the export's.
  got.FS.held.set(`/data/${second}`, new Uint8Array([9]));
  const again = await inExportModule(screen, '/data', async (module) => module);
  assert.equal(again, got);
  assert.equal(again.FS.held.has(`/data/${second}`), false);
  assert.equal(made.length, before + 1);
});

test(
  'an instance that aborts fails the export under way, and the next export gets a new one',
  { timeout: 30000 },
  async () => {
    const before = made.length;
    const stuck = inExportModule(screen, '/data', async (module) => {
      module.options.onAbort('RuntimeError: unreachable');
      return new Promise(() => {}); // a suspended run that never resumes
    });
    await assert.rejects(stuck, /^Error: the export's demo stopped \(RuntimeError: unreachable\)$/);
    const next = await inExportModule(screen, '/data', async (module) => module);
    assert.equal(made.length, before + 1);
    assert.equal(next, made.at(-1));
    assert.equal(await inExportModule(screen, '/data', async () => 'done'), 'done');
  },
);
