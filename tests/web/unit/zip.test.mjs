// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The data set's zip, read back by Python's zipfile (a real reader, which
// checks every file's CRC), names and bytes as they went in.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { pageModule } from './page_modules.mjs';

const { storedZip } = await pageModule('zep-zip.js');

const READER = `
import json, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as archive:
    bad = archive.testzip()
    print(json.dumps({"bad": bad, "files": [[i.filename, i.compress_type, i.date_time, archive.read(i).hex()]
                                            for i in archive.infolist()]}))
`;

function readBack(blobBytes) {
  const folder = mkdtempSync(join(tmpdir(), 'zep-zip-'));
  try {
    const path = join(folder, 'set.zip');
    writeFileSync(path, blobBytes);
    const result = spawnSync('python3', ['-c', READER, path], { encoding: 'utf8' });
    assert.equal(result.status, 0, result.stderr);
    return JSON.parse(result.stdout);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

test('a stored zip holds each file by name, byte for byte, with a fixed date', async (t) => {
  if (spawnSync('python3', ['--version']).status !== 0) {
    t.skip('python3 is not installed');
    return;
  }
  const every = Uint8Array.from({ length: 256 }, (_, i) => i);
  const cases = [
    [],
    [{ name: 'ZEP.QX1', bytes: new Uint8Array(0) }],
    [
      { name: 'ZEP.QX2', bytes: every },
      { name: 'SCROLL.TXT', bytes: new TextEncoder().encode('HELLO z') },
      { name: 'Grüße ½.txt', bytes: new Uint8Array(70000).fill(0xaa) },
    ],
  ];
  for (const files of cases) {
    const zip = storedZip(files);
    assert.equal(zip.type, 'application/zip');
    const read = readBack(new Uint8Array(await zip.arrayBuffer()));
    assert.equal(read.bad, null, 'a file whose CRC is wrong');
    assert.deepEqual(
      read.files,
      files.map((file) => [file.name, 0, [2000, 1, 1, 0, 0, 0], Buffer.from(file.bytes).toString('hex')]),
    );
  }
});

test('the same files make the same archive', async () => {
  const files = [{ name: 'A', bytes: Uint8Array.of(1, 2, 3) }];
  const first = new Uint8Array(await storedZip(files).arrayBuffer());
  const second = new Uint8Array(await storedZip(files).arrayBuffer());
  assert.deepEqual(first, second);
});
