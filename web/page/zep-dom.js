// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The page's ways to the DOM: an element of index.html by its id, a part
// inside another, a canvas's 2D drawing, a new element with its properties
// and children, and a file saved by the browser. A part the page counts on
// and does not find is an Error that names it. Text always goes in as
// textContent or as a child string, never as markup.

/**
 * The element of the page with this id. index.html has each one the page
 * asks for, so a missing one is a fault of the page: an Error that names it
 * rather than a null that fails later on.
 * @param {string} id
 * @returns {HTMLElement}
 */
export function byId(id) {
  const found = document.getElementById(id);
  if (!found) throw new Error(`the page has no element #${id}`);
  return found;
}

/**
 * The first element in `parent` that `selector` picks. The page's markup has
 * each part its script asks for, so a missing one is a fault of the page.
 * @param {ParentNode} parent
 * @param {string} selector
 * @returns {Element}
 */
export function child(parent, selector) {
  const found = parent.querySelector(selector);
  if (!found) throw new Error(`the page has no ${selector} where it looks for one`);
  return found;
}

/**
 * The 2D context of `canvas`. A canvas refuses it only once it has a context
 * of another kind, which none of the page's canvases is given, so a refusal
 * is a fault of the page: an Error rather than a null that fails later on.
 * @overload
 * @param {HTMLCanvasElement} canvas
 * @param {CanvasRenderingContext2DSettings} [settings]
 * @returns {CanvasRenderingContext2D}
 */
/**
 * @overload
 * @param {OffscreenCanvas} canvas
 * @param {CanvasRenderingContext2DSettings} [settings]
 * @returns {OffscreenCanvasRenderingContext2D}
 */
/**
 * @param {HTMLCanvasElement | OffscreenCanvas} canvas
 * @param {CanvasRenderingContext2DSettings} [settings]
 */
export function context2d(canvas, settings) {
  // No settings, no second argument: with an undefined one, WebKitGTK 2.50's
  // offscreen canvases broke the page's video export.
  const context = settings ? canvas.getContext('2d', settings) : canvas.getContext('2d');
  if (!context) throw new Error('the page has no 2D drawing on a canvas');
  return context;
}

/**
 * A new element with `props` set on it and `children` appended.
 * @template {keyof HTMLElementTagNameMap} K
 * @param {K} tag
 * @param {Partial<HTMLElementTagNameMap[K]> & Record<string, unknown>} [props]
 * @param {...(Node | string)} children
 * @returns {HTMLElementTagNameMap[K]}
 */
export function element(tag, props = {}, ...children) {
  const node = document.createElement(tag);
  Object.assign(node, props);
  node.append(...children);
  return node;
}

/**
 * Has the browser save `blob` as the file `name`.
 * @param {Blob} blob
 * @param {string} name
 */
export function download(blob, name) {
  const link = element('a', { href: URL.createObjectURL(blob), download: name });
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60_000);
}
