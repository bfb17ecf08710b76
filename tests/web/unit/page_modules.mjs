// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The page's modules for a unit test, as the site has them: web/page's own
// beside the zep-facts.js that the page's build wrote (build-web/generated,
// or the folder ZEP_WEB_GENERATED names), copied into a folder of their own
// that node reads as ES modules. Removed when the test's process ends.
import { copyFileSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const source = fileURLToPath(new URL('../../../web/page/', import.meta.url));
const generated =
  process.env.ZEP_WEB_GENERATED ?? fileURLToPath(new URL('../../../build-web/generated/', import.meta.url));

const folder = mkdtempSync(join(tmpdir(), 'zep-page-'));
process.on('exit', () => rmSync(folder, { recursive: true, force: true }));
for (const name of readdirSync(source).filter((file) => file.endsWith('.js'))) {
  copyFileSync(join(source, name), join(folder, name));
}
copyFileSync(join(generated, 'zep-facts.js'), join(folder, 'zep-facts.js'));
writeFileSync(join(folder, 'package.json'), '{ "type": "module" }\n');

/**
 * The page's module `name` (zep-share.js, ...).
 * @param {string} name
 */
export const pageModule = (name) => import(pathToFileURL(join(folder, name)).href);
