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

/** @type {Promise<import('./zep-module.js').ZepModule> | null} */
let made = null;

/**
 * The export's module, with the data files of `directory` of `screenModule`
 * (those that are there) in its own `directory`.
 * @param {import('./zep-module.js').ZepModule} screenModule
 * @param {string} directory
 * @returns {Promise<import('./zep-module.js').ZepModule>}
 */
export async function exportModule(screenModule, directory) {
  made ??= createZepModule({
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    // The export that was going fails; the next one makes the module again.
    onAbort: () => {
      made = null;
    },
  }).catch((error) => {
    made = null;
    throw error;
  });
  const module = await made;
  module.FS.mkdirTree(directory);
  for (const name of DATA_FILE_NAMES) {
    const path = `${directory}/${name}`;
    if (screenModule.FS.analyzePath(path).exists) {
      module.FS.writeFile(path, screenModule.FS.readFile(path));
    } else if (module.FS.analyzePath(path).exists) {
      module.FS.unlink(path); // missing for the screen's runs: missing for the export's too
    }
  }
  return module;
}
