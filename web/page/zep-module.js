// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Calls into the demo's module that may come at any time, also while a run
// is suspended waiting for the page (Asyncify). Emscripten's ccall would
// then hand back a promise that waits for that run to end, so these calls
// go to the exports directly: strings are put on the module's stack, which
// lies below the suspended run's frames, and results are read back at once.

function putString(module, text) {
  const bytes = new TextEncoder().encode(text);
  const pointer = module.stackAlloc(bytes.length + 1);
  module.HEAPU8.set(bytes, pointer);
  module.HEAPU8[pointer + bytes.length] = 0;
  return pointer;
}

// The NUL-terminated UTF-8 string at `pointer`.
export function readString(module, pointer) {
  const heap = module.HEAPU8;
  let end = pointer;
  while (heap[end] !== 0) ++end;
  return new TextDecoder().decode(heap.subarray(pointer, end));
}

// Calls export `name` with `args` (strings and numbers) and returns its
// number (a pointer, for a function that returns a string).
export function callNow(module, name, ...args) {
  const stack = module.stackSave();
  try {
    const values = args.map((arg) => (typeof arg === 'string' ? putString(module, arg) : arg));
    return module[`_${name}`](...values);
  } finally {
    module.stackRestore(stack);
  }
}

// The same for an export that returns a string.
export function callNowForString(module, name, ...args) {
  const stack = module.stackSave();
  try {
    const values = args.map((arg) => (typeof arg === 'string' ? putString(module, arg) : arg));
    return readString(module, module[`_${name}`](...values));
  } finally {
    module.stackRestore(stack);
  }
}
