// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The viewer's own files: data files (ZEP.QX1 … ZEP.QX6, by drop or file
// button) and one scroll text, read in, written into the demo module's file
// system before each run and checked there as `zeptool check` checks them,
// with a message for each that says exactly what became of it.

import { DATA_FILE_NAMES } from './zep-facts.js';
import { callNow, callNowForString } from './zep-module.js';

export const DATA_DIR = '/zep/data';
export const TEXT_DIR = '/zep/text';
// A data file's index by its name, in any case (DOS's names have none).
const dataFileIndex = (name) => DATA_FILE_NAMES.findIndex((known) => known.toLowerCase() === name.toLowerCase());
const DATA_FILES_SAID = `${DATA_FILE_NAMES[0]} … ${DATA_FILE_NAMES[DATA_FILE_NAMES.length - 1]}`;
// No data file or scroll text of the demo comes near this size.
const MAX_FILE_BYTES = 1 << 20;
// The file name of a text given without one (restartWith's).
const GIVEN_TEXT_NAME = 'scroll-text';

// A note: { text, kind } with kind 'used' or 'problem'.
async function readUpTo(file, notes) {
  if (file.size > MAX_FILE_BYTES) {
    notes.push({
      text:
        `${file.name}: ${file.size} bytes is more than any file of the demo holds ` +
        `(at most ${MAX_FILE_BYTES}); it is not taken in`,
      kind: 'problem',
    });
    return null;
  }
  try {
    return new Uint8Array(await file.arrayBuffer());
  } catch (error) {
    notes.push({ text: `${file.name}: cannot be read (${error.message})`, kind: 'problem' });
    return null;
  }
}

// A name the page may give the file in its own file system.
function plainName(name) {
  const plain = name.length > 0 && name.length <= 255 && !/[/\\\0]/.test(name) && name !== '.' && name !== '..';
  return plain ? name : GIVEN_TEXT_NAME;
}

function clearDirectory(module, directory) {
  module.FS.mkdirTree(directory);
  for (const name of module.FS.readdir(directory)) {
    if (name !== '.' && name !== '..') module.FS.unlink(`${directory}/${name}`);
  }
}

// Why the module would refuse a scroll text, '' when it would not.
function textProblem(module, name, bytes) {
  clearDirectory(module, TEXT_DIR);
  module.FS.writeFile(`${TEXT_DIR}/${name}`, bytes);
  return callNowForString(module, 'zep_web_check_text', TEXT_DIR, name);
}

export class ViewerFiles {
  constructor() {
    // Data files by index; bytes null when the file could not be taken in,
    // which leaves it missing.
    this.data = new Map();
    // { source, bytes, given } or null for the data set's own text.
    this.text = null;
  }

  get hasData() {
    return this.data.size > 0;
  }

  get hasText() {
    return this.text !== null;
  }

  clear() {
    this.data.clear();
    this.text = null;
  }

  // Takes in dropped or chosen files; returns the notes about them.
  async takeIn(files) {
    const notes = [];
    let text = null;
    for (const file of files) {
      const index = dataFileIndex(file.name);
      const bytes = await readUpTo(file, notes);
      if (index >= 0) {
        // A data file that could not be read stays missing: the demo asks for it.
        this.data.set(index, { source: file.name, bytes });
      } else if (bytes === null) {
        // Said why already; it takes no scroll text's place.
      } else if (text === null) {
        text = { source: file.name, bytes, given: false };
      } else {
        notes.push({
          text:
            `${file.name}: not one of ${DATA_FILES_SAID}, and only one scroll text can be ` +
            `used (${text.source}); it is left out`,
          kind: 'problem',
        });
      }
    }
    if (text) this.text = text;
    return notes;
  }

  // A text given as bytes (null: the data set's own); '' when taken, else
  // why the demo would refuse it (the text before stays then). Only while
  // no run uses the module's files.
  giveText(module, bytes) {
    if (bytes === null) {
      this.text = null;
      return '';
    }
    const problem = textProblem(module, GIVEN_TEXT_NAME, bytes);
    if (!problem) this.text = { source: GIVEN_TEXT_NAME, bytes, given: true };
    return problem;
  }

  // Writes the data set and text of the next run into the module's file
  // system and checks them, adding a note for each of the viewer's files;
  // returns the text's name ('' for the data set's).
  prepare(module, notes) {
    clearDirectory(module, DATA_DIR);
    if (callNow(module, 'zep_web_write_builtin_data', DATA_DIR) !== 0) {
      throw new Error(callNowForString(module, 'zep_web_error'));
    }
    for (const [index, file] of this.data) {
      const path = `${DATA_DIR}/${DATA_FILE_NAMES[index]}`;
      if (file.bytes) {
        module.FS.writeFile(path, file.bytes);
      } else {
        module.FS.unlink(path); // the demo will ask for it
      }
    }

    const report = callNowForString(module, 'zep_web_check_data', DATA_DIR);
    for (const line of report.split('\n').filter((entry) => entry.length > 0)) {
      const index = DATA_FILE_NAMES.indexOf(line.slice(0, DATA_FILE_NAMES[0].length));
      const own = this.data.get(index);
      const clean = line.endsWith(': ok');
      if (!own && clean) continue;
      const from = own ? ` (your ${own.source})` : '';
      const rest = line.slice(DATA_FILE_NAMES[0].length);
      notes.push({ text: `${DATA_FILE_NAMES[index] ?? ''}${from}${rest}`, kind: clean ? 'used' : 'problem' });
    }

    const text = this.text;
    if (!text) {
      clearDirectory(module, TEXT_DIR);
      return '';
    }
    const name = plainName(text.source);
    const problem = textProblem(module, name, text.bytes);
    if (problem) {
      notes.push({
        text: text.given
          ? `The scroll text: ${problem}; the data set's text is shown`
          : `${text.source}: not one of ${DATA_FILES_SAID}, so taken as a scroll text, ` +
            `but ${problem}; the data set's text is shown`,
        kind: 'problem',
      });
      this.text = null;
      return '';
    }
    if (!text.given) {
      notes.push({ text: `Scroll text: ${text.source}, ${text.bytes.length} bytes`, kind: 'used' });
    }
    return name;
  }
}
