// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The viewer's files by the file button or dropped anywhere on the page,
// with the hint while a drag of files is over it. A drop that a part of the
// page took already (the editor's font and logo) only ends the drag here.
import { byId } from './zep-dom.js';

/**
 * @param {(files: File[]) => void} takeFiles
 */
export function takeDroppedFiles(takeFiles) {
  const input = /** @type {HTMLInputElement} */ (byId('files'));
  input.addEventListener('change', () => {
    const chosen = Array.from(input.files);
    input.value = '';
    takeFiles(chosen);
  });

  const hint = byId('drop-hint');
  let dragDepth = 0;
  document.addEventListener('dragenter', (event) => {
    if (!event.dataTransfer || !Array.from(event.dataTransfer.types).includes('Files')) return;
    ++dragDepth;
    hint.hidden = false;
  });
  document.addEventListener('dragleave', () => {
    if (dragDepth > 0 && --dragDepth === 0) hint.hidden = true;
  });
  document.addEventListener('dragover', (event) => event.preventDefault());
  document.addEventListener('drop', (event) => {
    const taken = event.defaultPrevented;
    event.preventDefault();
    dragDepth = 0;
    hint.hidden = true;
    if (!taken && event.dataTransfer && event.dataTransfer.files.length > 0) {
      takeFiles(Array.from(event.dataTransfer.files));
    }
  });
}
