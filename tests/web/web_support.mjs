// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// What the browser tests share: running programs, the demo's palette, the
// page's static server, and checks that each say ok or FAIL and add up to
// the run's exit status.
import { spawn, spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

// The demo's picture size and its palette, in which the page draws, and the
// reach of the letter editor's grid (a glyph's coordinates), as the page
// has them: zep-facts.js of the site under test (each test's last
// argument), which the build writes from the C++ headers.
const facts = await import(
  `data:text/javascript,${encodeURIComponent(readFileSync(join(process.argv.at(-1), 'zep-facts.js'), 'utf8'))}`
);
export const { DEMO_FPS, GLYPH_COORDINATE_MIN, GLYPH_RADIUS_LIMIT, PALETTE, PICTURE_HEIGHT, PICTURE_WIDTH } = facts;
export const PICTURE_BYTES = facts.PICTURE_WIDTH * facts.PICTURE_HEIGHT;
const SERVER_WAIT_MS = 60_000;

// The picture on the page's canvas as colour indices (255 where a pixel is
// no palette colour), sampled at the centre of every source pixel: the
// canvas holds the picture in device pixels, enlarged. `tab` is any driver's
// page with evaluate(function, argument).
export async function canvasPicture(tab) {
  const encoded = await tab.evaluate(
    ({ palette, width: sourceWidth, height: sourceHeight }) => {
      const canvas = document.getElementById('screen');
      const { width, height } = canvas;
      const rgba = canvas.getContext('2d').getImageData(0, 0, width, height).data;
      const lookup = new Map(palette.map(([r, g, b], index) => [(r << 16) | (g << 8) | b, index]));
      let text = '';
      for (let sy = 0; sy < sourceHeight; ++sy) {
        const y = Math.floor(((sy + 0.5) * height) / sourceHeight);
        for (let sx = 0; sx < sourceWidth; ++sx) {
          const x = Math.floor(((sx + 0.5) * width) / sourceWidth);
          const i = (y * width + x) * 4;
          text += String.fromCharCode(lookup.get((rgba[i] << 16) | (rgba[i + 1] << 8) | rgba[i + 2]) ?? 255);
        }
      }
      return btoa(text);
    },
    { palette: PALETTE, width: PICTURE_WIDTH, height: PICTURE_HEIGHT },
  );
  return Buffer.from(encoded, 'base64');
}

// The command marks behind the editor's text field: their letters, and
// where the first one stands in the field's own characters (column) and
// lines (line), counted from 0. `tab` is any driver's page.
export function textMarks(tab) {
  return tab.evaluate(() => {
    const field = document.getElementById('zep-text');
    const marks = Array.from(document.querySelectorAll('#zep-text-marks mark'));
    const style = getComputedStyle(field);
    const inside = field.getBoundingClientRect();
    const box = marks[0].getBoundingClientRect();
    return {
      letters: marks.map((m) => m.textContent).join(''),
      column: (box.left - inside.left - field.clientLeft - parseFloat(style.paddingLeft)) / box.width,
      line: (box.top - inside.top - field.clientTop - parseFloat(style.paddingTop)) / parseFloat(style.lineHeight),
    };
  });
}

export function run(command, args, options = {}) {
  const result = spawnSync(command, args, { encoding: 'buffer', maxBuffer: 1 << 30, ...options });
  if (result.error) throw result.error;
  return result;
}

export function expect(condition, message) {
  if (!condition) throw new Error(message);
}

// Two pictures of colour indices, every pixel equal.
export function samePicture(got, want, what) {
  if (got.length !== want.length) throw new Error(`${what}: ${got.length} pixels, not ${want.length}`);
  let differing = 0;
  let first = -1;
  for (let i = 0; i < want.length; ++i) {
    if (got[i] !== want[i]) {
      if (first < 0) first = i;
      ++differing;
    }
  }
  if (differing > 0) {
    const x = first % PICTURE_WIDTH;
    const y = Math.floor(first / PICTURE_WIDTH);
    throw new Error(
      `${what}: ${differing} pixels differ, the first at (${x}, ${y}): ` +
        `colour ${got[first]} on the page, ${want[first]} recorded`,
    );
  }
}

// A static server of `directory` on a free port of 127.0.0.1.
export function startServer(directory) {
  return new Promise((resolve, reject) => {
    const child = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '--directory', directory, '0'], {
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    let output = '';
    const timer = setTimeout(() => reject(new Error(`the server did not start: ${output}`)), SERVER_WAIT_MS);
    child.stdout.on('data', (chunk) => {
      output += chunk;
      const match = /port (\d+)/.exec(output);
      if (match) {
        clearTimeout(timer);
        resolve({ child, url: `http://127.0.0.1:${match[1]}/` });
      }
    });
    child.stderr.on('data', () => {}); // one line per request
    child.on('exit', (code) => reject(new Error(`the server ended (${code}): ${output}`)));
  });
}

// ZEP_WEB_CHECK=WORDS runs only the checks whose names hold WORDS.
const ONLY = process.env.ZEP_WEB_CHECK ?? '';
let failures = 0;

export async function check(name, body) {
  if (!name.includes(ONLY)) return;
  try {
    await body();
    console.log(`ok: ${name}`);
  } catch (error) {
    ++failures;
    console.log(`FAIL: ${name}: ${error.message}`);
  }
}

// Runs `main`, then `cleanUp` however it ended, and exits 1 if any check
// (or main itself) failed.
export async function runChecks(main, cleanUp) {
  try {
    await main();
  } catch (error) {
    ++failures;
    console.log(`FAIL: ${error.message}`);
  } finally {
    await cleanUp();
  }
  if (failures > 0) {
    console.log(`${failures} check(s) failed`);
    process.exit(1);
  }
  console.log('all checks passed');
}
