// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The visitor's own font and logo in the editor: a font source (.zft, as
// `zeptool font build` reads it) or the four logo pictures (PNG, as
// `zeptool logo encode` reads them) become the demo's data files through the
// data tools' own code in the module, and the page takes them as the
// visitor's data files, with their checks. The browser decodes the PNGs, as
// they are, without colour management.
import { FONT_FILE_NAME, LOGO_FILE_NAMES } from './zep-facts.js';
import { element } from './zep-dom.js';
import { createStore } from './zep-store.js';

// No font source or logo picture comes near this size.
const MAX_FILE_BYTES = 1 << 20;

// The data tools' messages name zeptool's option; here it is a checkbox.
const NEAREST_OPTION = '--nearest';
const NEAREST_LABEL = 'Closest colours';
const inPageWords = (message) => message.replace(NEAREST_OPTION, `“${NEAREST_LABEL}”`);

const isFontSource = (file) => /\.zft$/i.test(file.name);
const isPicture = (file) => /\.png$/i.test(file.name) || file.type === 'image/png';

// The picture's pixels as 8-bit RGB, composed onto black where it is not
// opaque.
async function pictureRgb(file) {
  const bitmap = await createImageBitmap(file, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
  const { width, height } = bitmap;
  const canvas = new OffscreenCanvas(width, height);
  const context = canvas.getContext('2d');
  context.drawImage(bitmap, 0, 0);
  bitmap.close();
  const rgba = context.getImageData(0, 0, width, height).data;
  const rgb = new Uint8Array(width * height * 3);
  for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) {
    const alpha = rgba[i + 3];
    for (let k = 0; k < 3; ++k) rgb[j + k] = Math.round((rgba[i + k] * alpha) / 255);
  }
  return { width, height, rgb };
}

// `page`: zep-page.js's API.
export function mountAssets(root, { page }) {
  const store = createStore({ messages: /** @type {string[]} */ ([]), built: /** @type {string[]} */ ([]) });
  Object.defineProperty(window, 'zepAssets', { get: () => store.get(), configurable: true });
  const logoNames = `${LOGO_FILE_NAMES[0]} … ${LOGO_FILE_NAMES[LOGO_FILE_NAMES.length - 1]}`;

  const input = element('input', {
    type: 'file',
    id: 'zep-assets-files',
    multiple: true,
    accept: '.zft,.png,image/png',
  });
  const choose = element('button', { type: 'button', id: 'zep-assets-choose', textContent: 'Font or logo…' });
  const nearest = element('input', { type: 'checkbox', id: 'zep-assets-nearest' });
  const list = element('ul', { id: 'zep-assets-messages' });
  input.hidden = true;
  const section = element(
    'section',
    { id: 'zep-assets' },
    element('h3', { textContent: 'Your own font and logo' }),
    element('p', {
      textContent:
        'Drop a font source (.zft) or the four logo pictures (PNG, 320×200 in the 16 colours: ' +
        'the resting frame first, in name order) here.',
    }),
    element(
      'p',
      { className: 'zep-row' },
      choose,
      input,
      element('label', {}, nearest, ` ${NEAREST_LABEL} for other colours`),
    ),
    list,
  );
  root.append(section);

  function show(messages) {
    store.set({ messages: messages.map((m) => m.text) });
    list.replaceChildren(...messages.map((m) => element('li', { className: m.kind, textContent: m.text })));
  }

  async function readBytes(file, messages) {
    if (file.size > MAX_FILE_BYTES) {
      messages.push({
        text: `${file.name}: ${file.size} bytes is more than a font source or logo picture holds`,
        kind: 'problem',
      });
      return null;
    }
    return new Uint8Array(await file.arrayBuffer());
  }

  async function take(files) {
    await page.ready;
    const messages = [];
    const built = [];
    const pictures = files.filter(isPicture).sort((a, b) => a.name.localeCompare(b.name, undefined, { numeric: true }));
    for (const file of files) {
      if (isFontSource(file)) {
        const bytes = await readBytes(file, messages);
        if (!bytes) continue;
        const source = new TextDecoder().decode(bytes);
        try {
          built.push(new File([page.tools.buildFont(source, file.name)], FONT_FILE_NAME));
        } catch (error) {
          messages.push({ text: error.message, kind: 'problem' });
          continue;
        }
        messages.push({ text: `${file.name}: built into ${FONT_FILE_NAME}`, kind: 'used' });
      } else if (!isPicture(file)) {
        messages.push({
          text:
            `${file.name}: neither a font source (.zft) nor a logo picture (.png); data files and ` +
            'scroll texts go onto the picture',
          kind: 'problem',
        });
      }
    }
    if (pictures.length > 0 && pictures.length !== LOGO_FILE_NAMES.length) {
      messages.push({
        text:
          `A logo takes four pictures, the resting frame first; ${pictures.length} ` +
          `${pictures.length === 1 ? 'was' : 'were'} given`,
        kind: 'problem',
      });
    } else if (pictures.length > 0) {
      const logo = [];
      for (const [frame, file] of pictures.entries()) {
        const bytes = await readBytes(file, messages);
        if (!bytes) break;
        let picture;
        try {
          picture = await pictureRgb(new Blob([bytes], { type: 'image/png' }));
        } catch {
          messages.push({ text: `${file.name}: not a PNG picture the browser can decode`, kind: 'problem' });
          break;
        }
        try {
          logo.push(new File([page.tools.encodeLogo(picture, file.name, nearest.checked)], LOGO_FILE_NAMES[frame]));
        } catch (error) {
          messages.push({ text: inPageWords(error.message), kind: 'problem' });
          break;
        }
      }
      if (logo.length === LOGO_FILE_NAMES.length) {
        built.push(...logo);
        messages.push({ text: `${pictures.map((f) => f.name).join(', ')}: encoded into ${logoNames}`, kind: 'used' });
      }
    }
    store.set({ built: built.map((file) => file.name) });
    show(messages);
    if (built.length > 0) await page.useDataFiles(built);
  }

  choose.addEventListener('click', () => input.click());
  input.addEventListener('change', () => {
    const files = Array.from(input.files);
    input.value = '';
    take(files);
  });
  // Dropped here, the files are the editor's: the page sees the drop taken
  // (defaultPrevented) and only ends the drag.
  section.addEventListener('drop', (event) => {
    event.preventDefault();
    if (event.dataTransfer && event.dataTransfer.files.length > 0) take(Array.from(event.dataTransfer.files));
  });
}
