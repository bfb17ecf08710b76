// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The module the page's exports run in: a second instance of the demo's
// module (createZepModule again, with its own memory and file system), made
// at the first export and kept for the page's life. A module runs one
// suspended run at a time, so an export in the screen's module would have
// to stop the screen's run; in its own, the export's demo runs while the
// screen's plays on. Before each export it is given the data set the
// screen's runs use now. It has no page link: an export's run is headless
// and hands its frames to Module.zepExport (zep-tools.js).
import { DATA_FILE_NAMES } from './zep-facts.js';

/**
 * @typedef {object} ExportInstance
 * @property {import('./zep-module.js').ZepModule} module
 * @property {Promise<never>} aborted rejected once the instance has aborted
 */

/** @type {Promise<ExportInstance> | null} */
let made = null;

/** @returns {Promise<ExportInstance>} */
function makeInstance() {
  /** @type {(error: Error) => void} */
  let abort = () => {};
  /** @type {Promise<never>} */
  const aborted = new Promise((resolve, reject) => {
    abort = reject;
  });
  // Rejected with no export waiting on it: nothing to report.
  aborted.catch(() => {});
  return createZepModule({
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    // The export that was going fails with it, where its suspended run
    // would never settle; the next one makes the module again.
    onAbort: (what) => {
      made = null;
      abort(new Error(`the export's demo stopped${what ? ` (${String(what)})` : ''}`));
    },
  }).then((module) => ({ module, aborted }));
}

/**
 * `work` done on the export's module, given the data files of `directory`
 * of `screenModule` (those that are there) in its own `directory`: what
 * `work` resolves to, or the instance's failure should it abort meanwhile.
 * @template R
 * @param {import('./zep-module.js').ZepModule} screenModule
 * @param {string} directory
 * @param {(module: import('./zep-module.js').ZepModule) => Promise<R>} work
 * @returns {Promise<R>}
 */
export async function inExportModule(screenModule, directory, work) {
  made ??= makeInstance().catch((error) => {
    made = null;
    throw error;
  });
  const { module, aborted } = await made;
  module.FS.mkdirTree(directory);
  for (const name of DATA_FILE_NAMES) {
    const path = `${directory}/${name}`;
    if (screenModule.FS.analyzePath(path).exists) {
      module.FS.writeFile(path, screenModule.FS.readFile(path));
    } else if (module.FS.analyzePath(path).exists) {
      module.FS.unlink(path); // missing for the screen's runs: missing for the export's too
    }
  }
  return Promise.race([work(module), aborted]);
}
