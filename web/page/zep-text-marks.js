// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The command letters marked in the scroll text field: a copy of the text
// lies behind the field, laid out as the field lays it out (the same font,
// padding and width, scrolled with it), transparent but for a mark behind
// each command letter, so that a command reads as one where it stands.
// The field itself stays a plain textarea; the copy is text nodes, never
// markup, and takes no pointer or focus.
import { COMMAND_LETTERS } from './zep-facts.js';
import { element } from './zep-dom.js';

const COMMAND = new RegExp(`[${COMMAND_LETTERS}]`, 'g');

/**
 * Puts `field` into a box with the marks behind it; returns the box and
 * update(), which marks the field's text as it stands.
 * @param {HTMLTextAreaElement} field
 */
export function markCommands(field) {
  const marks = element('div', { id: 'zep-text-marks' });
  marks.setAttribute('aria-hidden', 'true');
  const box = element('div', { id: 'zep-text-box' }, marks, field);

  // The copy's box is the field's inside: its scrollbar, when it has one,
  // takes width from the text as it does in the field.
  function fit() {
    marks.style.left = `${field.clientLeft}px`;
    marks.style.top = `${field.clientTop}px`;
    marks.style.width = `${field.clientWidth}px`;
    marks.style.height = `${field.clientHeight}px`;
    marks.scrollTop = field.scrollTop;
  }
  new ResizeObserver(fit).observe(field);
  field.addEventListener('scroll', () => {
    marks.scrollTop = field.scrollTop;
  });

  function update() {
    const value = field.value;
    const parts = [];
    let from = 0;
    for (const found of value.matchAll(COMMAND)) {
      parts.push(value.slice(from, found.index), element('mark', { textContent: found[0] }));
      from = found.index + 1;
    }
    // A last line break still makes a line of its own in the field.
    parts.push(`${value.slice(from)}\n`);
    marks.replaceChildren(...parts);
    fit();
  }
  return { box, update };
}
