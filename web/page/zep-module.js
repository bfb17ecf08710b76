// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The demo's module as the page sees it (its type below), and calls into it
// that may come at any time, also while a run
// is suspended waiting for the page (Asyncify). Emscripten's ccall would
// then hand back a promise that waits for that run to end, so these calls
// go to the exports directly: strings are put on the module's stack, which
// lies below the suspended run's frames, and results are read back at once.

/**
 * What the module calls on the page (src/web/browser/browser_page.cpp).
 * @typedef {object} PageLink
 * @property {() => Promise<number>} nextRefresh waits for the page's next refresh; its time
 * @property {() => Promise<void>} takeTurn lets the page's other work run
 * @property {() => boolean} wasHidden the page was hidden since the last refresh
 * @property {() => boolean} stopRequested the page wants the run to end
 * @property {() => number} takeKey the next key word, -1 for none
 * @property {() => number} takeCommand the next command code, COMMAND_NONE for none
 * @property {() => number} takePosition the frame the viewer chose to go to, -1 for none
 * @property {(paused: boolean) => void} pauseChanged
 * @property {(rgba: Uint8Array) => void} present a 320x200 RGBA picture (the module's memory)
 * @property {(frames: number, speed: number) => void} frameShown
 * @property {(text: string) => void} consoleOutput
 * @property {() => void} videoModeRestored
 */

/**
 * The page's side of an export: takes each frame (no picture, null, where
 * the module makes the file itself); false cancels it.
 * @typedef {{ frame: (rgba: Uint8Array | null, index: number) => Promise<boolean> }} ExportLink
 */

/**
 * The module's file system, as far as the page uses it.
 * @typedef {object} ModuleFiles
 * @property {(path: string) => void} mkdirTree
 * @property {(path: string) => string[]} readdir
 * @property {(path: string) => void} unlink
 * @property {(path: string, bytes: Uint8Array | string) => void} writeFile
 * @property {(path: string) => Uint8Array} readFile
 * @property {(path: string) => { exists: boolean }} analyzePath
 */

/**
 * The demo's module (zep.js, zep.wasm; web/CMakeLists.txt lists its exports).
 * @typedef {object} ZepModule
 * @property {ModuleFiles} FS
 * @property {Uint8Array} HEAPU8
 * @property {(name: string, returns: string | null, types: string[], args: unknown[], options?: { async?: boolean }) => any} ccall
 * @property {() => number} stackSave
 * @property {(stack: number) => void} stackRestore
 * @property {(bytes: number) => number} stackAlloc
 * @property {(pointer: number) => void} _free frees what the module handed over
 * @property {ExportLink | null} [zepExport]
 */

/**
 * What createZepModule takes (no page link for a module that runs no run on
 * the screen: the exports', zep-export-module.js).
 * @typedef {object} ZepModuleOptions
 * @property {PageLink} [page]
 * @property {(text: string) => void} print
 * @property {(text: string) => void} printErr
 * @property {(what: string) => void} onAbort
 */

/**
 * @param {ZepModule} module
 * @param {string} text
 */
function putString(module, text) {
  const bytes = new TextEncoder().encode(text);
  const pointer = module.stackAlloc(bytes.length + 1);
  module.HEAPU8.set(bytes, pointer);
  module.HEAPU8[pointer + bytes.length] = 0;
  return pointer;
}

/**
 * The NUL-terminated UTF-8 string at `pointer`.
 * @param {ZepModule} module
 * @param {number} pointer
 */
export function readString(module, pointer) {
  const heap = module.HEAPU8;
  let end = pointer;
  while (heap[end] !== 0) ++end;
  return new TextDecoder().decode(heap.subarray(pointer, end));
}

/**
 * Calls export `name` with `args` (strings and numbers) and returns its
 * number (a pointer, for a function that returns a string).
 * @param {ZepModule} module
 * @param {string} name
 * @param {...(string | number)} args
 * @returns {number}
 */
export function callNow(module, name, ...args) {
  const stack = module.stackSave();
  try {
    const values = args.map((arg) => (typeof arg === 'string' ? putString(module, arg) : arg));
    return module[`_${name}`](...values);
  } finally {
    module.stackRestore(stack);
  }
}

/**
 * The same for an export that returns a string: the page's own copy, which
 * is read and then freed.
 * @param {ZepModule} module
 * @param {string} name
 * @param {...(string | number)} args
 * @returns {string}
 */
export function callNowForString(module, name, ...args) {
  const pointer = callNow(module, name, ...args);
  try {
    return readString(module, pointer);
  } finally {
    module._free(pointer);
  }
}
