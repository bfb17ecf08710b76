// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// Capitals as you type, the editor's rule for what a typed letter becomes.
// The font has capitals only, and seven small letters are the demo's
// commands, so a small letter typed is either the capital it stands for or
// the command it is:
//   - a small letter that is no command (e, h to y, and ä ö å) becomes its
//     capital;
//   - a command letter typed inside a word (a letter just before or just
//     after it) becomes its capital: "hello friend" gives "HELLO FRIEND";
//   - a command letter typed on its own (no letter next to it) is the
//     command; if a letter is typed right after it, it was the first letter
//     of a word after all and becomes its capital with the rest of the word;
//   - while the visitor types capitals (the last letter typed was one), a
//     small command letter is meant as the command and stays it.
// Letters put in by other means (the command buttons, a paste, a drop) are
// never touched. The rule is pure: the editor keeps its memory between keys.
import { COMMAND_LETTERS } from './zep-facts.js';

/** The help text's words for the rule. */
export const CAPITALS_RULE =
  'Small letters become capitals as you type. A command letter (' +
  `${COMMAND_LETTERS.split('').join(' ')}) typed on its own, with no letter next to it, ` +
  'stays the command and is listed below; typed inside a word it is a capital like the ' +
  'others. While you type in capitals, a small command letter is always the command. ' +
  'Letters from the command buttons are never changed.';

// The font's small letters that have a capital of their own.
const SMALL_LETTER = /^[a-zäöå]$/;
const CAPITAL = /^[A-ZÄÖÅ]$/;
const LETTER = /^\p{L}$/u;

const isCommand = (character) => character.length === 1 && COMMAND_LETTERS.includes(character);
// A letter of a word: any letter the demo shows as one, not a command.
const inWord = (character) => character !== undefined && LETTER.test(character) && !isCommand(character);

/**
 * What the editor remembers of the typing between keys.
 * @typedef {object} TypingMemory
 * @property {boolean} capitals the last letter typed was a capital
 * @property {number} standing where a command letter typed on its own stands
 *   while the next key may still make it a word's first letter; -1 for none
 */

/** @type {Readonly<TypingMemory>} */
export const FRESH_TYPING = Object.freeze({ capitals: false, standing: -1 });

/**
 * What typing `typed` over `value`'s characters from `start` to `end` gives:
 * the characters from `from` to `end` are replaced by `text` (from is
 * `start`, or before it when the key made a standing command letter a
 * capital), and the memory for the next key. Positions are string indices.
 * @param {string} value
 * @param {number} start
 * @param {number} end
 * @param {string} typed
 * @param {Readonly<TypingMemory>} memory
 * @returns {{ from: number, text: string, memory: TypingMemory }}
 */
export function typeWithCapitals(value, start, end, typed, memory) {
  let from = start;
  let text = '';
  let { capitals, standing } = memory;
  // The standing command counts only while the cursor is right after it.
  if (standing !== start - 1 || start !== end || !isCommand(value[standing] ?? '')) standing = -1;
  const next = value[end];
  const characters = Array.from(typed);
  characters.forEach((character, index) => {
    const before = text.length > 0 ? text[text.length - 1] : value[start - 1];
    const after = index + 1 < characters.length ? characters[index + 1] : next;
    const letter = LETTER.test(character);
    // A letter after a standing command letter: that was a word's first one.
    if (letter && standing >= 0) {
      if (standing < from) {
        text = value.slice(standing, from).toUpperCase() + text;
        from = standing;
      } else {
        const at = standing - from;
        text = text.slice(0, at) + text[at].toUpperCase() + text.slice(at + 1);
      }
    }
    const wordGoesOn = letter && standing >= 0;
    standing = -1;
    if (CAPITAL.test(character)) {
      capitals = true;
      text += character;
    } else if (!SMALL_LETTER.test(character)) {
      text += character;
    } else if (!isCommand(character)) {
      capitals = false;
      text += character.toUpperCase();
    } else if (capitals) {
      text += character;
    } else if (wordGoesOn || inWord(before) || inWord(after)) {
      text += character.toUpperCase();
    } else {
      standing = from + text.length;
      text += character;
    }
  });
  return { from, text, memory: { capitals, standing } };
}
