// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The web page in a real browser: Debian's chromium, headless, driven by
// playwright-core (no browser is downloaded), loading the page from a
// server on 127.0.0.1 that the test starts and stops. It checks that
//   - at 800x600, 1280x800, 1366x768, 1920x1080 and on a phone (390x844 at
//     3 device pixels a CSS pixel, touch) the canvas, sampled at the centre
//     of every source pixel, equals the native recorder's frame for the same
//     data, keys and frames (the page's test entry runs the virtual clock to
//     frame N; a + in its address is the + key); the picture is 4:3 within
//     1 %, fills 95 % of the side that limits it, is centred and in device
//     pixels, and blends only between source pixels (whole-factor nearest,
//     then linear); "crisp" takes whole factors alone and is remembered;
//   - unknown keys in the address are refused with a message;
//   - a data set chosen with the file button and a scroll text dropped onto
//     the page are used, a text of the longest length the demo reads with
//     or without its NUL too, and one byte more or a far longer file is
//     refused in zeptool's words; files that are not what the demo expects get the
//     messages zeptool check gives, a refused file none besides its own; a
//     missing file gives the demo's own;
//   - the page runs in real time at about 70 frames a second, + and - (main
//     keys and keypad) change the speed and Esc ends the demo, through real
//     key events, and the demo starts again; Pause, F9 and F10 pause, go on
//     and step; the overlaid controls come up for the keyboard's focus; the
//     position slider, moved by its keys and set, shows the recorder's frame
//     at each position, before, inside and after a fly-off and a key typed
//     while paused;
//   - on a phone every control is at least 44 CSS px, named, on the screen,
//     and does what it says when tapped (speed in the status, a paused
//     canvas that does not change, a step that changes it once, end, start
//     again, fullscreen, also where the Fullscreen API is missing);
//   - a hidden page pauses the demo, which then goes on without catching up;
//   - the page says what it is (title, description, heading, keys, icon,
//     manifest, a line without JavaScript), no live region changes while
//     the demo runs, and a module that fails to load gets a plain message
//     and a Reload that works;
//   - a second visit works offline, and a new build replaces the kept one;
//   - the page's API for other tools restarts the demo with a text and speed;
//     restarts asked for while one is being made start once, the newest.
// Waits are for conditions, with generous time-outs; the rate bounds are
// wide, so that a loaded machine passes.
//
// usage: node web_test.mjs ZEPTOOL SITE_DIR   (ZEP_WEB_CHECK=WORDS: only the checks named so)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

import {
  canvasPicture,
  check,
  expect,
  PALETTE,
  PICTURE_BYTES,
  run,
  runChecks,
  samePicture,
  startServer,
} from './web_support.mjs';

const [zeptool, siteDir] = process.argv.slice(2);
if (!zeptool || !siteDir) {
  console.error('usage: node web_test.mjs ZEPTOOL SITE_DIR');
  process.exit(2);
}

const CHROMIUM = process.env.ZEP_CHROMIUM || '/usr/bin/chromium';
const WAIT_MS = 60_000;
// Real-time rate: the demo's 70.086 frames a second, within wide bounds.
const MIN_REAL_TIME_FPS = 50;
const MAX_REAL_TIME_FPS = 90;
const RATE_SECONDS = 3;

const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zep-web-'));
let server = null;
let browser = null;
let textFile = '';
let bluePng = '';

function zeptoolOk(...args) {
  const result = run(zeptool, args);
  if (result.status !== 0) {
    throw new Error(`zeptool ${args.join(' ')}: ${result.stderr.toString().trim()}`);
  }
  return result;
}

// The last frame of `zeptool record --frames N ...`.
function recordedFrame(frames, options = []) {
  const out = path.join(work, 'recording.raw');
  zeptoolOk('record', '--frames', String(frames), ...options, '-o', out);
  const raw = fs.readFileSync(out);
  fs.rmSync(out);
  if (raw.length !== frames * PICTURE_BYTES) throw new Error(`the recording has ${raw.length} bytes`);
  return raw.subarray(raw.length - PICTURE_BYTES);
}

// A hash of the canvas's every pixel, to see whether it changed.
const canvasHash = (page) =>
  page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let hash = 2166136261;
    for (let i = 0; i < data.length; i += 4) {
      hash = Math.imul(hash ^ data[i] ^ (data[i + 1] << 8) ^ (data[i + 2] << 16), 16777619);
    }
    return hash >>> 0;
  });

// A page that has loaded the demo's module (or failed to, with
// `mayFail`), in a context of its own unless one is given. Responses of 400
// and above are errors on the page, as a missing favicon would be.
async function openPage(
  query = '',
  contextOptions = {},
  context = null,
  { mayFail = false, url = server.url, before = null } = {},
) {
  context ??= await browser.newContext(contextOptions);
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  page.on('response', (response) => {
    if (response.status() >= 400) page.errors.push(`${response.status()} for ${response.url()}`);
  });
  if (before) await before(page);
  await page.goto(`${url}index.html${query}`);
  await page.waitForFunction(() => window.zep && (window.zep.ready || window.zep.error), null, { timeout: WAIT_MS });
  const error = await page.evaluate(() => window.zep.error);
  if (error && !mayFail) throw new Error(`the page did not start: ${error}`);
  return page;
}

async function closePage(page) {
  const errors = page.errors;
  await page.context().close();
  expect(errors.length === 0, `errors on the page: ${errors.join('; ')}`);
}

async function waitFor(page, predicate, argument) {
  await page.waitForFunction(predicate, argument, { timeout: WAIT_MS });
}

// A test run of the page to its last frame.
async function testRunDone(page, runs) {
  await waitFor(page, (count) => zep.runs === count && zep.testDone, runs);
}

// Files handed to the page as a drop of the viewer's.
async function dropFiles(page, files) {
  const encoded = files.map(({ name, bytes }) => ({ name, data: Buffer.from(bytes).toString('base64') }));
  await page.evaluate((list) => {
    const transfer = new DataTransfer();
    for (const { name, data } of list) {
      transfer.items.add(new File([Uint8Array.from(atob(data), (c) => c.charCodeAt(0))], name));
    }
    document
      .getElementById('stage')
      .dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, encoded);
}

// The sizes the page is tried at: common laptop and desktop windows, and a
// phone held upright.
const VIEWS = [
  { name: '800x600', contextOptions: { viewport: { width: 800, height: 600 } } },
  { name: '1280x800', contextOptions: { viewport: { width: 1280, height: 800 } } },
  { name: '1366x768', contextOptions: { viewport: { width: 1366, height: 768 } } },
  { name: '1920x1080', contextOptions: { viewport: { width: 1920, height: 1080 } } },
  { name: 'phone 390x844 at 3', contextOptions: PHONE },
];

// The canvas's pixels that are no palette colour: `blended` between two
// source pixels, where the linear band after the whole-factor enlargement
// puts them (the window's SharpScaler's taps say where), `stray` anywhere
// else, which a blur of the whole picture would give, and `overshoot`
// blends outside the colours of the source pixels they lie between, which
// a filter other than linear (a sharpening one) would give.
const pixelKinds = (page) =>
  page.evaluate((palette) => {
    const canvas = document.getElementById('screen');
    const { width, height } = canvas;
    const data = canvas.getContext('2d').getImageData(0, 0, width, height).data;
    const colours = new Set(palette.map(([r, g, b]) => (r << 16) | (g << 8) | b));
    // The two source pixels output pixel i lies between (the same twice
    // when it lies within one).
    const taps = (out, source) =>
      Array.from({ length: out }, (_, i) => {
        const factor = Math.max(1, Math.floor(out / source));
        const enlarged = factor * source;
        const position = ((i + 0.5) * enlarged) / out - 0.5;
        const first = Math.min(Math.max(Math.floor(position), 0), enlarged - 1);
        const second = position > first ? Math.min(first + 1, enlarged - 1) : first;
        return [Math.floor(first / factor), Math.floor(second / factor)];
      });
    const columns = taps(width, 320);
    const rows = taps(height, 200);
    // The source picture, from the centres of its pixels.
    const source = (sx, sy) => {
      const x = Math.floor(((sx + 0.5) * width) / 320);
      const y = Math.floor(((sy + 0.5) * height) / 200);
      return (y * width + x) * 4;
    };
    let blended = 0;
    let stray = 0;
    let overshoot = 0;
    for (let y = 0; y < height; ++y) {
      for (let x = 0; x < width; ++x) {
        const i = (y * width + x) * 4;
        if (colours.has((data[i] << 16) | (data[i + 1] << 8) | data[i + 2])) continue;
        const [left, right] = columns[x];
        const [top, bottom] = rows[y];
        if (left === right && top === bottom) {
          ++stray;
          continue;
        }
        ++blended;
        const corners = [source(left, top), source(right, top), source(left, bottom), source(right, bottom)];
        for (let channel = 0; channel < 3; ++channel) {
          const values = corners.map((corner) => data[corner + channel]);
          const value = data[i + channel];
          if (value < Math.min(...values) - 1 || value > Math.max(...values) + 1) {
            ++overshoot;
            break;
          }
        }
      }
    }
    return { blended, stray, overshoot, width, height };
  }, PALETTE);

// The picture is 4:3 within 1 %, fills at least 95 % of the side of the
// window that limits it, lies centred in its room, and is drawn sharp in
// device pixels.
async function expectShape(page, name, viewport) {
  const seen = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const box = canvas.getBoundingClientRect();
    const stage = document.getElementById('stage').getBoundingClientRect();
    return {
      width: box.width,
      height: box.height,
      left: box.left - stage.left,
      right: stage.right - box.right,
      top: box.top - stage.top,
      bottom: stage.bottom - box.bottom,
      deviceWidth: canvas.width,
      deviceHeight: canvas.height,
      ratio: devicePixelRatio,
      layout: zep.layout,
    };
  });
  const what = `${name}: ${JSON.stringify(seen)}`;
  expect(Math.abs(seen.width / seen.height / (4 / 3) - 1) <= 0.01, `not 4:3: ${what}`);
  const filled = Math.max(seen.width / viewport.width, seen.height / viewport.height);
  expect(filled >= 0.95, `fills ${(filled * 100).toFixed(1)} % of its side: ${what}`);
  expect(Math.min(seen.left, seen.right, seen.top, seen.bottom) >= -0.5, `does not fit: ${what}`);
  expect(Math.abs(seen.left - seen.right) <= 1 && Math.abs(seen.top - seen.bottom) <= 1, `not centred: ${what}`);
  expect(
    Math.abs(seen.deviceWidth - seen.width * seen.ratio) <= 1 &&
      Math.abs(seen.deviceHeight - seen.height * seen.ratio) <= 1,
    `not in device pixels: ${what}`,
  );
  const pixels = await pixelKinds(page);
  expect(pixels.stray === 0, `${pixels.stray} blurred pixels away from the edges of source pixels: ${what}`);
  expect(pixels.overshoot === 0, `${pixels.overshoot} blends outside their source pixels' colours: ${what}`);
  console.log(
    `  ${name}: ${seen.deviceWidth}x${seen.deviceHeight} device pixels (${seen.layout}), ` +
      `${(filled * 100).toFixed(1)} % of its side, ${pixels.blended} blended pixels`,
  );
}

const speedIs = (page, speed) => waitFor(page, (wanted) => zep.speed === wanted, speed);

async function main() {
  expect(fs.existsSync(path.join(siteDir, 'index.html')), `${siteDir} holds no web page`);
  const data = path.join(work, 'default');
  zeptoolOk('data', '-o', data);
  // A logo filling the whole screen in blue (colour 1).
  const blue = path.join(work, 'blue');
  zeptoolOk('data', '-o', blue);
  bluePng = path.join(work, 'blue.png');
  const converted = run('convert', ['-size', '320x200', 'xc:#0000AA', bluePng]);
  expect(converted.status === 0, `convert: ${converted.stderr}`);
  zeptoolOk('logo', 'encode', bluePng, bluePng, bluePng, bluePng, '-o', blue);
  textFile = path.join(work, 'hello.txt');
  fs.writeFileSync(textFile, 'ZEP IN A BROWSER   z');

  server = await startServer(siteDir);
  const root = process.getuid?.() === 0;
  browser = await chromium.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: ['--disable-gpu', '--disable-dev-shm-usage', ...(root ? ['--no-sandbox'] : [])],
  });

  await check("at every size the page shows the recorder's frames, exact 4:3, sharp, filling its side", async () => {
    const frames = 700;
    // + as written in the address is the + key.
    const keys = '40:+,41:+,300:-,301:-,302:-,303:-';
    const want = recordedFrame(frames, ['--data', data, '--keys', keys]);
    for (const { name, contextOptions } of VIEWS) {
      const page = await openPage(`?test=1&frames=${frames}&keys=${keys}`, contextOptions);
      await testRunDone(page, 1);
      samePicture(await canvasPicture(page), want, `${name}: frame ${frames - 1} with keys '${keys}'`);
      await expectShape(page, name, contextOptions.viewport);
      await closePage(page);
    }
  });

  await check('crisp shows whole factors only, and is remembered', async () => {
    const frames = 300;
    const want = recordedFrame(frames, ['--data', data]);
    const contextOptions = { viewport: { width: 1366, height: 768 } };
    const context = await browser.newContext(contextOptions);
    const page = await openPage(`?test=1&frames=${frames}`, contextOptions, context);
    await testRunDone(page, 1);
    await page.click('#crisp');
    await waitFor(page, () => zep.crisp && zep.scale.crisp);
    for (const round of ['clicked', 'after a reload']) {
      const seen = await page.evaluate(() => {
        const canvas = document.getElementById('screen');
        return {
          width: canvas.width,
          height: canvas.height,
          pressed: document.getElementById('crisp').getAttribute('aria-pressed'),
        };
      });
      expect(
        seen.width % 320 === 0 && seen.height % 200 === 0,
        `${round}: ${seen.width}x${seen.height} is no whole factor`,
      );
      expect(seen.pressed === 'true', `${round}: the button does not show crisp`);
      samePicture(await canvasPicture(page), want, `crisp, ${round}`);
      const pixels = await pixelKinds(page);
      expect(
        pixels.blended === 0 && pixels.stray === 0 && pixels.overshoot === 0,
        `${round}: ${JSON.stringify(pixels)}`,
      );
      await page.reload();
      await page.waitForFunction(() => window.zep && zep.testDone, null, { timeout: WAIT_MS });
    }
    await page.click('#crisp');
    await waitFor(page, () => !zep.crisp && !zep.scale.crisp);
    await closePage(page);
  });

  await check('key scripts in the address: unknown keys are refused with a message', async () => {
    const page = await openPage('?test=1&frames=50&keys=40:plus', {}, null, { mayFail: true });
    await waitFor(page, () => zep.runs === 1 && !zep.running && zep.notice !== '');
    const notice = await page.locator('#notice').innerText();
    expect(/could not start: .*unknown key 'plus'/.test(notice), `the page says: ${notice}`);
    expect((await page.evaluate(() => zep.presents)) === 0, 'frames were shown');
    await closePage(page);
  });

  await check('a data set chosen with the file button is used, and said to be', async () => {
    const frames = 120;
    const page = await openPage(`?test=1&frames=${frames}`);
    await testRunDone(page, 1);
    await page.setInputFiles(
      '#files',
      ['ZEP.QX3', 'ZEP.QX4', 'ZEP.QX5', 'ZEP.QX6'].map((name) => path.join(blue, name)),
    );
    await testRunDone(page, 2);
    samePicture(
      await canvasPicture(page),
      recordedFrame(frames, ['--data', blue]),
      `frame ${frames - 1} of the blue logo`,
    );
    const messages = await page.evaluate(() => zep.messages);
    expect(
      messages.length === 4 && messages.every((line) => /^ZEP\.QX[3-6] \(your .*\): .*: ok$/.test(line)),
      `messages: ${JSON.stringify(messages)}`,
    );
    await closePage(page);
  });

  await check('a dropped scroll text is used', async () => {
    const frames = 300;
    const page = await openPage(`?test=1&frames=${frames}`);
    await testRunDone(page, 1);
    await dropFiles(page, [{ name: 'hello.txt', bytes: fs.readFileSync(textFile) }]);
    await testRunDone(page, 2);
    samePicture(
      await canvasPicture(page),
      recordedFrame(frames, ['--data', data, '--text', textFile]),
      `frame ${frames - 1} with the dropped text`,
    );
    await closePage(page);
  });

  await check(
    "a dropped text of the longest length is used with or without its NUL, a longer one refused in zeptool's words",
    async () => {
      const frames = 300;
      const longest = Buffer.from(`HELLO${' '.repeat(32768 - 9)}BYEz`);
      const longestFile = path.join(work, 'longest.txt');
      fs.writeFileSync(longestFile, longest);
      const wanted = recordedFrame(frames, ['--data', data, '--text', longestFile]);
      for (const [name, bytes] of [
        ['longest.txt', longest],
        ['longest-nul.txt', Buffer.concat([longest, Buffer.from([0])])],
      ]) {
        const page = await openPage(`?test=1&frames=${frames}`);
        await testRunDone(page, 1);
        await dropFiles(page, [{ name, bytes }]);
        await testRunDone(page, 2);
        samePicture(await canvasPicture(page), wanted, `frame ${frames - 1} with the dropped ${name}`);
        await closePage(page);
      }
      // One byte more (a z), and a file of 512 KiB that starts with the longest
      // text (the page takes in files of up to 1 MiB).
      const overFile = path.join(work, 'over.txt');
      fs.writeFileSync(overFile, Buffer.concat([longest, Buffer.from('z')]));
      const native = run(zeptool, [
        'record',
        '--data',
        data,
        '--text',
        overFile,
        '--frames',
        '1',
        '-o',
        path.join(work, 'over.raw'),
      ]).stderr.toString();
      expect(native.startsWith(`zeptool: ${overFile}: `), `zeptool said ${native}`);
      const words = native.slice(`zeptool: ${overFile}: `.length).trim();
      for (const [name, bytes] of [
        ['over.txt', fs.readFileSync(overFile)],
        ['huge.txt', Buffer.concat([longest, Buffer.alloc(1 << 19)])],
      ]) {
        const page = await openPage('?test=1&frames=50');
        await testRunDone(page, 1);
        await dropFiles(page, [{ name, bytes }]);
        await testRunDone(page, 2);
        const messages = await page.evaluate(() => zep.messages);
        const said = `${name}: not one of ZEP.QX1 … ZEP.QX6, so taken as a scroll text, but ${words}; the data set's text is shown`;
        expect(messages.includes(said), `no '${said}' in ${JSON.stringify(messages)}`);
        await closePage(page);
      }
    },
  );

  await check("files that are not what the demo expects get zeptool check's messages", async () => {
    const bad = path.join(work, 'bad');
    fs.mkdirSync(bad);
    fs.writeFileSync(path.join(bad, 'ZEP.QX1'), 'ZEP');
    const report = run(zeptool, ['check', bad]).stdout.toString();
    const finding = report.split('\n').find((line) => line.startsWith('ZEP.QX1: '));
    expect(finding, `zeptool check said: ${report}`);
    const page = await openPage('?test=1&frames=50');
    await testRunDone(page, 1);
    await dropFiles(page, [
      { name: 'zep.qx1', bytes: Buffer.from('ZEP') },
      { name: 'notes.txt', bytes: Buffer.from('no restart at the end') },
    ]);
    await testRunDone(page, 2);
    const messages = await page.evaluate(() => zep.messages);
    const shown = await page.locator('#messages').isVisible();
    expect(shown, 'the messages are not on the page');
    expect(
      messages.some((line) => line === `ZEP.QX1 (your zep.qx1)${finding.slice('ZEP.QX1'.length)}`),
      `no '${finding}' in ${JSON.stringify(messages)}`,
    );
    expect(
      messages.some((line) => line.startsWith('notes.txt: ') && line.includes('must end with the letter z')),
      `no word about the text in ${JSON.stringify(messages)}`,
    );
    await closePage(page);
  });

  await check("a file that cannot be read is missing, with the demo's own message and exit status", async () => {
    const partial = path.join(work, 'partial');
    fs.cpSync(data, partial, { recursive: true });
    fs.rmSync(path.join(partial, 'ZEP.QX4'));
    const native = run(zeptool, ['record', '--frames', '10', '--data', partial, '-o', path.join(work, 'none.raw')]);
    const page = await openPage('?test=1&frames=10');
    await testRunDone(page, 1);
    // The browser fails to read the viewer's ZEP.QX4 (gone from the disk,
    // say) and reads the others.
    await page.evaluate(() => {
      const read = File.prototype.arrayBuffer;
      File.prototype.arrayBuffer = function () {
        return this.name === 'ZEP.QX4'
          ? Promise.reject(new DOMException('the file is gone', 'NotReadableError'))
          : read.call(this);
      };
    });
    await dropFiles(page, [{ name: 'ZEP.QX4', bytes: fs.readFileSync(path.join(data, 'ZEP.QX4')) }]);
    await waitFor(page, () => zep.runs === 2 && zep.ended);
    const seen = await page.evaluate(() => ({
      status: zep.exitStatus,
      console: zep.console,
      presents: zep.presents,
      messages: zep.messages,
    }));
    expect(native.status === 1 && seen.status === 1, `exit status ${seen.status}, natively ${native.status}`);
    expect(
      seen.console === native.stdout.toString(),
      `console ${JSON.stringify(seen.console)}, natively ${JSON.stringify(native.stdout.toString())}`,
    );
    expect(seen.presents === 0, `${seen.presents} frames shown`);
    expect(
      seen.messages.some((line) => line.startsWith('ZEP.QX4: cannot be read')),
      `messages: ${JSON.stringify(seen.messages)}`,
    );
    const notice = await page.locator('#notice').innerText();
    expect(notice.includes('Where is file ZEP.QX4?'), `the page says: ${notice}`);
    await closePage(page);
  });

  await check('the page runs in real time at about 70 frames a second', async () => {
    const page = await openPage();
    await waitFor(page, () => zep.frames > 10);
    const start = await page.evaluate(() => ({
      t: performance.now(),
      frames: zep.frames,
      refreshes: zep.refreshes,
      presents: zep.presents,
    }));
    await waitFor(page, ({ t, seconds }) => performance.now() - t >= seconds * 1000, {
      t: start.t,
      seconds: RATE_SECONDS,
    });
    const end = await page.evaluate(() => ({
      t: performance.now(),
      frames: zep.frames,
      refreshes: zep.refreshes,
      presents: zep.presents,
    }));
    const seconds = (end.t - start.t) / 1000;
    const fps = (end.frames - start.frames) / seconds;
    const refreshes = end.refreshes - start.refreshes;
    const presents = end.presents - start.presents;
    console.log(
      `  ${fps.toFixed(1)} frames a second over ${seconds.toFixed(1)} s, ` +
        `${refreshes} refreshes, ${presents} pictures presented`,
    );
    expect(fps >= MIN_REAL_TIME_FPS && fps <= MAX_REAL_TIME_FPS, `${fps.toFixed(1)} frames a second`);
    expect(presents <= refreshes + 1, `${presents} pictures for ${refreshes} refreshes`);
    await closePage(page);
  });

  await check('+ and - (main keys and keypad) change the speed, Esc ends the demo, it starts again', async () => {
    const page = await openPage();
    await waitFor(page, () => zep.frames > 10);
    await speedIs(page, 5);
    for (const [key, speed] of [
      ['+', 6],
      ['NumpadAdd', 7],
      ['-', 6],
      ['NumpadSubtract', 5],
      ['NumpadAdd', 6],
    ]) {
      await page.keyboard.press(key);
      await speedIs(page, speed);
    }
    await page.keyboard.press('Escape');
    await waitFor(page, () => zep.ended);
    const notice = page.locator('#notice');
    expect(await notice.isVisible(), 'no notice after Esc');
    expect((await notice.innerText()).includes('The demo has ended.'), `the page says: ${await notice.innerText()}`);
    expect(await page.evaluate(() => zep.exitStatus === 0 && zep.textMode), 'the demo did not end as after Esc');
    const blank = await canvasPicture(page);
    expect(
      blank.every((index) => index === 0),
      'the picture was not cleared when the demo gave the screen back',
    );
    await page.click('#restart');
    await waitFor(page, () => zep.runs === 2 && zep.running && zep.frames > 10 && zep.speed === 5);
    expect(!(await notice.isVisible()), 'the notice stays after the restart');
    await closePage(page);
  });

  await check('a hidden page pauses the demo, which goes on without catching up', async () => {
    const page = await openPage();
    await waitFor(page, () => zep.frames > 10);
    const hide = (hidden) =>
      page.evaluate((value) => {
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => value });
        Object.defineProperty(document, 'visibilityState', {
          configurable: true,
          get: () => (value ? 'hidden' : 'visible'),
        });
        document.dispatchEvent(new Event('visibilitychange'));
      }, hidden);
    await hide(true);
    const hidden = await page.evaluate(() => ({ frames: zep.frames, refreshes: zep.refreshes }));
    // Half a second of refreshes while hidden: the demo stands still.
    await waitFor(page, (count) => zep.refreshes >= count + 30, hidden.refreshes);
    const still = await page.evaluate(() => zep.frames);
    expect(still === hidden.frames, `${still - hidden.frames} frames while hidden`);
    await hide(false);
    const shown = await page.evaluate(() => ({ t: performance.now(), refreshes: zep.refreshes }));
    await waitFor(page, (count) => zep.refreshes >= count + 3, shown.refreshes);
    // The demo goes on at its own rate from where it stood: catching up
    // would add the frames of the hidden half second at once.
    const resumed = await page.evaluate(() => ({ t: performance.now(), frames: zep.frames }));
    const after = resumed.frames - still;
    const due = ((resumed.t - shown.t) / 1000) * 70.086;
    expect(
      after >= 1 && after <= due + 10,
      `${after} frames in ${(resumed.t - shown.t).toFixed(0)} ms after showing the page`,
    );
    await closePage(page);
  });

  await check('on a phone each control works by touch, is large enough and is labelled', async () => {
    const page = await openPage('', PHONE);
    await waitFor(page, () => zep.frames > 10 && zep.speed === 5);
    const buttons = await page.evaluate(() =>
      Array.from(document.querySelectorAll('#controls button'))
        .filter((button) => button.getClientRects().length > 0)
        .map((button) => {
          const box = button.getBoundingClientRect();
          return {
            id: button.id,
            width: box.width,
            height: box.height,
            name: button.innerText.trim(),
            shown: box.bottom <= innerHeight && getComputedStyle(document.getElementById('dock')).opacity === '1',
          };
        }),
    );
    for (const button of buttons) {
      expect(button.width >= 44 && button.height >= 44, `${button.id} is ${button.width}x${button.height}`);
      expect(button.name.length > 0, `${button.id} has no name`);
      expect(button.shown, `${button.id} is not on the screen`);
    }
    const status = () => page.locator('#status').innerText();
    await page.tap('#faster');
    await waitFor(page, () => zep.speed === 6);
    await waitFor(page, () => /speed 6/.test(document.getElementById('status').textContent));
    // Said once to a screen reader, in the polite region.
    await waitFor(page, () => document.getElementById('announce').textContent === 'Speed 6');
    await page.tap('#slower');
    await page.tap('#slower');
    await waitFor(page, () => zep.speed === 4);
    // Paused, the demo stands still: neither frames nor the canvas change.
    await page.tap('#pause');
    await waitFor(page, () => zep.paused && document.getElementById('announce').textContent === 'Paused');
    expect((await page.locator('#pause').innerText()).includes('Continue'), 'the button does not say Continue');
    const paused = await page.evaluate(() => ({ frames: zep.frames, refreshes: zep.refreshes }));
    const pausedCanvas = await canvasHash(page);
    await waitFor(page, (count) => zep.refreshes >= count + 30, paused.refreshes);
    expect((await page.evaluate(() => zep.frames)) === paused.frames, 'frames came while paused');
    expect((await canvasHash(page)) === pausedCanvas, 'the canvas changed while paused');
    expect(/paused/.test(await status()), `the status says ${await status()}`);
    // One frame on: the canvas changes once.
    await page.tap('#step');
    await waitFor(page, (frames) => zep.frames === frames + 1, paused.frames);
    const stepped = await page.evaluate(() => zep.refreshes);
    await waitFor(page, (count) => zep.refreshes >= count + 30, stepped);
    const steppedCanvas = await canvasHash(page);
    expect(steppedCanvas !== pausedCanvas, 'the step did not change the canvas');
    expect(
      (await page.evaluate(() => zep.frames)) === paused.frames + 1 && (await page.evaluate(() => zep.paused)),
      'the step went on by more than one frame',
    );
    await page.tap('#pause');
    await waitFor(page, (frames) => !zep.paused && zep.frames > frames + 10, paused.frames);
    // End, and start again.
    await page.tap('#end');
    await waitFor(page, () => zep.ended && zep.exitStatus === 0);
    expect((await page.locator('#end').innerText()).includes('Start again'), 'the button does not say Start again');
    await page.tap('#end');
    await waitFor(page, () => zep.runs === 2 && zep.running && zep.frames > 10);
    await closePage(page);
  });

  await check("fullscreen: the browser's where it has one, else the page fills the viewport", async () => {
    for (const api of [true, false]) {
      const page = await openPage('', PHONE, null, {
        before: (p) =>
          api ||
          p.addInitScript(() => {
            delete Element.prototype.requestFullscreen;
            Object.defineProperty(Document.prototype, 'fullscreenEnabled', { get: () => false });
          }),
      });
      await waitFor(page, () => zep.frames > 1);
      await page.tap('#fullscreen');
      if (api) {
        await waitFor(page, () => document.fullscreenElement?.id === 'app');
      } else {
        await waitFor(page, () => document.body.classList.contains('filled') && zep.layout === 'overlay');
      }
      // The picture gets the whole screen's width; the controls stay reachable.
      await waitFor(
        page,
        () => Math.abs(document.getElementById('screen').getBoundingClientRect().width - innerWidth) < 1,
      );
      await expectShape(page, `fullscreen ${api ? 'by the API' : 'filling the viewport'}`, PHONE.viewport);
      await page.tap('#fullscreen');
      await waitFor(page, () => !document.fullscreenElement && !document.body.classList.contains('filled'));
      await closePage(page);
    }
  });

  await check(
    'Pause and F9 pause and continue, F10 goes one frame on, Esc ends even a pause; the dock is reached by the keyboard',
    async () => {
      const page = await openPage('', { viewport: { width: 800, height: 600 } });
      await waitFor(page, () => zep.frames > 10);
      for (const [key, paused] of [
        ['Pause', true],
        ['Pause', false],
        ['F9', true],
      ]) {
        await page.keyboard.press(key);
        await waitFor(page, (wanted) => zep.paused === wanted, paused);
      }
      const at = await page.evaluate(() => zep.frames);
      await page.keyboard.press('F10');
      await waitFor(page, (frames) => zep.frames === frames + 1, at);
      await page.keyboard.press('F10');
      await waitFor(page, (frames) => zep.frames === frames + 2, at);
      await page.keyboard.press('F9');
      await waitFor(page, (frames) => !zep.paused && zep.frames > frames + 10, at);
      // Overlaid on the picture here, the dock shows when a button has the focus.
      await page.mouse.move(0, 0);
      await waitFor(page, () => getComputedStyle(document.getElementById('dock')).opacity === '0');
      await page.keyboard.press('Tab');
      await waitFor(
        page,
        () =>
          document.activeElement?.closest('#controls') !== null &&
          getComputedStyle(document.getElementById('dock')).opacity === '1',
      );
      // Esc ends a paused demo too.
      await page.keyboard.press('F9');
      await waitFor(page, () => zep.paused);
      await page.keyboard.press('Escape');
      await waitFor(page, () => zep.ended && zep.exitStatus === 0);
      await closePage(page);
    },
  );

  await check(
    "the position slider, moved by keys and set, shows the recorder's frames there, across a fly-off and a key",
    async () => {
      // Its d flies the letters off within the first few seconds.
      const flyText = 'ONE TWO THREE FOUR d FIVE SIX SEVEN EIGHT b NINE c TEN z';
      const flyFile = path.join(work, 'fly-off.txt');
      fs.writeFileSync(flyFile, flyText);
      const page = await openPage('', { viewport: { width: 800, height: 600 } });
      await waitFor(page, () => zep.running);
      const runs = await page.evaluate(async (text) => {
        const api = await import('./zep-page.js');
        const before = zep.runs;
        await api.restartWith({ text });
        return before;
      }, flyText);
      // Past the fly-off, so that the slider stands away from its start.
      await waitFor(page, (before) => zep.runs > before && zep.running && zep.frames > 300, runs);
      // A + typed while paused is read at the frame the demo stands at.
      await page.keyboard.press('F9');
      await waitFor(page, () => zep.paused);
      const { frames: keyAt, refreshes } = await page.evaluate(() => ({
        frames: zep.frames,
        refreshes: zep.refreshes,
      }));
      await page.keyboard.press('+');
      await waitFor(page, (count) => zep.refreshes >= count + 5, refreshes);
      const keys = `${keyAt}:+`;
      const step = Number(await page.locator('#position').getAttribute('step'));
      // The frame shown once the slider sent the run to `position`: the
      // next one, as zeptool record records it from there.
      const expectShownAt = async (position, how) => {
        await waitFor(page, (at) => zep.paused && zep.frames === at + 1, position);
        const raw = path.join(work, 'position.raw');
        zeptoolOk(
          'record',
          '--data',
          data,
          '--text',
          flyFile,
          '--keys',
          keys,
          '--from',
          String(position),
          '--frames',
          '1',
          '-o',
          raw,
        );
        const want = fs.readFileSync(raw);
        fs.rmSync(raw);
        samePicture(await canvasPicture(page), want, `${how}: frame ${position + 1} (the + at ${keyAt})`);
        // The slider reads the frame it sent the run to, not the next.
        await waitFor(page, (at) => document.getElementById('position').value === String(at), position);
      };
      const moved = async (move, position, how) => {
        const presents = await page.evaluate(() => zep.presents);
        await move();
        try {
          await waitFor(page, (count) => zep.presents > count, presents);
          await expectShownAt(position, how);
        } catch (error) {
          const state = await page.evaluate(() => ({
            frames: zep.frames,
            presents: zep.presents,
            paused: zep.paused,
            slider: document.getElementById('position').value,
          }));
          throw new Error(`${how}, to ${position}: ${error.message} (${JSON.stringify(state)}, ${presents} before)`);
        }
      };
      await page.focus('#position');
      await moved(() => page.keyboard.press('Home'), 0, 'Home');
      for (let k = 1; k <= 3; ++k) await moved(() => page.keyboard.press('ArrowRight'), k * step, `Right ${k}`);
      await moved(() => page.keyboard.press('ArrowLeft'), 2 * step, 'Left');
      // Set, as a pointer sets it: past the key, far on, and back before it.
      const past = Math.ceil((keyAt + 1) / step) * step;
      for (const position of [past, past + 10 * step, 30 * step, step]) {
        await moved(
          () =>
            page.evaluate((value) => {
              const slider = document.getElementById('position');
              slider.value = String(value);
              slider.dispatchEvent(new Event('input', { bubbles: true }));
              slider.dispatchEvent(new Event('change', { bubbles: true }));
            }, position),
          position,
          `set to ${position}`,
        );
      }
      await closePage(page);
    },
  );

  await check('the page explains itself, and no live region chatters', async () => {
    const page = await openPage();
    await waitFor(page, () => zep.frames > 10);
    const seen = await page.evaluate(async () => ({
      title: document.title,
      description: document.querySelector('meta[name="description"]')?.content ?? '',
      heading: document.querySelector('h1')?.textContent ?? '',
      about: document.getElementById('about').innerText,
      icon: (await fetch(document.querySelector('link[rel="icon"]').href)).headers.get('content-type'),
      manifest: await (await fetch(document.querySelector('link[rel="manifest"]').href)).json(),
    }));
    expect(/zep/.test(seen.title) && seen.title.length > 20, `title: ${seen.title}`);
    expect(seen.description.length > 50, `description: ${seen.description}`);
    expect(seen.heading === 'zep', `heading: ${seen.heading}`);
    for (const key of ['F9', 'F10', 'Esc', 'Pause']) expect(seen.about.includes(key), `no ${key} in: ${seen.about}`);
    expect(seen.icon === 'image/png', `the icon is ${seen.icon}`);
    expect(
      seen.manifest.icons.some((icon) => icon.sizes === '512x512') && seen.manifest.start_url,
      `manifest: ${JSON.stringify(seen.manifest)}`,
    );
    // What a screen reader would announce over two seconds of the demo.
    const changes = await page.evaluate(
      () =>
        new Promise((resolve) => {
          let count = 0;
          const observer = new MutationObserver((records) => {
            count += records.length;
          });
          for (const region of document.querySelectorAll(
            '[aria-live]:not([aria-live="off"]), [role="status"], [role="log"], [role="alert"]',
          )) {
            observer.observe(region, { childList: true, characterData: true, subtree: true });
          }
          setTimeout(() => resolve(count), 2000);
        }),
    );
    expect(changes === 0, `${changes} changes of live regions while the demo ran`);
    const statusText = await page.locator('#status').innerText();
    expect(/^Frame \d+ · speed 5$/.test(statusText), `status: ${statusText}`);
    await closePage(page);

    const context = await browser.newContext({ javaScriptEnabled: false });
    const still = await context.newPage();
    await still.goto(`${server.url}index.html`);
    const noscript = await still.locator('body').innerText();
    expect(/JavaScript/.test(noscript) && !/Loading/.test(noscript), `without JavaScript the page says: ${noscript}`);
    await context.close();
  });

  await check('the module failing to load gets a plain message and a Reload that works', async () => {
    for (const file of ['zep.wasm', 'zep.js']) {
      const context = await browser.newContext();
      await context.route(`**/${file}`, (route) => route.abort());
      const page = await openPage('', {}, context, { mayFail: true });
      await waitFor(page, () => zep.loadFailed && zep.notice !== '');
      const body = await page.locator('body').innerText();
      expect(/could not be loaded/.test(body), `${file}: the page says ${body}`);
      expect(!/ASSERTIONS|abort|RuntimeError/.test(body), `${file}: the runtime's words on the page: ${body}`);
      expect(
        (await page.locator('#reload').isVisible()) && !(await page.locator('#restart').isVisible()),
        `${file}: no Reload, or a Start again that cannot work`,
      );
      await context.unroute(`**/${file}`);
      await page.click('#reload');
      await page.waitForFunction(() => window.zep && zep.ready && zep.frames > 10, null, { timeout: WAIT_MS });
      await context.close();
    }
  });

  await check('offline: a second visit loads without the network, and a new build replaces the kept one', async () => {
    // A site of its own, to build anew.
    const site = path.join(work, 'site');
    fs.cpSync(siteDir, site, { recursive: true });
    const own = await startServer(site);
    try {
      const context = await browser.newContext();
      const page = await openPage('', {}, context, { url: own.url });
      // The worker of the build being served: installed, activated, in
      // control of the page, and its cache the only one kept.
      const settled = (cacheName) =>
        page
          .waitForFunction(
            async (name) => {
              const registration = await navigator.serviceWorker.getRegistration();
              const worker = registration?.active;
              if (!worker || worker.state !== 'activated' || registration.installing || registration.waiting) {
                return false;
              }
              if (navigator.serviceWorker.controller?.scriptURL !== worker.scriptURL) return false;
              const names = (await caches.keys()).filter((n) => n.startsWith('zep-'));
              return names.length === 1 && (name === '' || names[0] === name) ? names[0] : false;
            },
            cacheName,
            { timeout: WAIT_MS, polling: 100 },
          )
          .then((handle) => handle.jsonValue());
      await waitFor(page, () => zep.frames > 10);
      const firstCache = await settled('');
      await context.setOffline(true);
      await page.reload();
      await page.waitForFunction(() => window.zep && zep.ready && zep.frames > 10, null, { timeout: WAIT_MS });
      await context.setOffline(false);
      // The next build: another page and another worker, written a clear
      // second after the first (the server's Last-Modified counts whole
      // seconds: a build within the same second would be answered "not
      // modified").
      const later = new Date(Date.now() + 10_000);
      const index = path.join(site, 'index.html');
      fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<h1>zep</h1>', '<h1>zep, built again</h1>'));
      const newCache = 'zep-0123456789abcdef';
      const worker = path.join(site, 'sw.js');
      fs.writeFileSync(
        worker,
        fs.readFileSync(worker, 'utf8').replace(/const CACHE = 'zep-[0-9a-f]+'/, `const CACHE = '${newCache}'`),
      );
      for (const file of [index, worker]) fs.utimesSync(file, later, later);
      expect(firstCache !== newCache, `the first build's cache is ${firstCache}`);
      await page.reload();
      await page.waitForFunction(() => window.zep && zep.ready, null, { timeout: WAIT_MS });
      expect((await page.locator('h1').innerText()) === 'zep, built again', 'the visit did not get the new build');
      await settled(newCache);
      await context.setOffline(true);
      await page.reload();
      await page.waitForFunction(() => window.zep && zep.ready && zep.frames > 10, null, { timeout: WAIT_MS });
      expect(
        (await page.locator('h1').innerText()) === 'zep, built again',
        `offline, the old build came back (the first cache was ${firstCache})`,
      );
      await context.close();
    } finally {
      own.child.kill();
    }
  });

  await check("dropped files get exact messages: a refused file takes no scroll text's place", async () => {
    const page = await openPage('?test=1&frames=20');
    await testRunDone(page, 1);
    await dropFiles(page, [
      { name: 'big.txt', bytes: Buffer.alloc(2 << 20, 0x41) },
      { name: 'photo.png', bytes: fs.readFileSync(bluePng) },
    ]);
    await testRunDone(page, 2);
    let messages = await page.evaluate(() => zep.messages);
    expect(messages.length === 2, `messages: ${JSON.stringify(messages)}`);
    expect(
      messages[0] ===
        `big.txt: ${2 << 20} bytes is more than any file of the demo holds (at most ${1 << 20}); it is not taken in`,
      `messages: ${JSON.stringify(messages)}`,
    );
    expect(
      messages[1].startsWith('photo.png: not one of ZEP.QX1 … ZEP.QX6, so taken as a scroll text, but '),
      `messages: ${JSON.stringify(messages)}`,
    );
    await dropFiles(page, [
      { name: 'hello.txt', bytes: fs.readFileSync(textFile) },
      { name: 'second.txt', bytes: Buffer.from('ANOTHER z') },
    ]);
    await testRunDone(page, 3);
    messages = await page.evaluate(() => zep.messages);
    expect(
      JSON.stringify(messages) ===
        JSON.stringify([
          'second.txt: not one of ZEP.QX1 … ZEP.QX6, and only one scroll text can be used (hello.txt); it is left out',
          `Scroll text: hello.txt, ${fs.statSync(textFile).size} bytes`,
        ]),
      `messages: ${JSON.stringify(messages)}`,
    );
    await closePage(page);
  });

  await check("the page's API restarts the demo with a given text and speed", async () => {
    const frames = 400;
    const page = await openPage(`?test=1&frames=${frames}`);
    await testRunDone(page, 1);
    const result = await page.evaluate(async () => {
      const api = await import('./zep-page.js');
      const seen = [];
      api.onFrame(({ frames: count, speed }) => seen.push([count, speed]));
      const refused = await api.restartWith({ text: 'NO ENDING' });
      const started = await api.restartWith({ text: 'ZEP IN A BROWSER   z', speed: 8 });
      await new Promise((resolve) => {
        const wait = () => (zep.testDone && zep.runs === 3 ? resolve() : setTimeout(wait, 20));
        wait();
      });
      const picture = api.currentPicture();
      return { refused, started, last: seen[seen.length - 1], width: picture.width, panel: api.panel.id };
    });
    expect(!result.refused.ok && /z/.test(result.refused.problem), `refused: ${JSON.stringify(result.refused)}`);
    expect(
      result.started.ok && result.last[1] === 8 && result.width === 320 && result.panel === 'zep-panel',
      `API: ${JSON.stringify(result)}`,
    );
    samePicture(
      await canvasPicture(page),
      recordedFrame(frames, ['--data', data, '--text', textFile, '--keys', '0:+,1:+,2:+']),
      `frame ${frames - 1} of the API's run`,
    );
    await closePage(page);
  });

  await check('restarts asked for while one is being made start once, with the newest text', async () => {
    const frames = 300;
    const page = await openPage(`?test=1&frames=${frames}`);
    await testRunDone(page, 1);
    const texts = Array.from({ length: 8 }, (_, i) => `RESTART NUMBER ${i}   z`);
    const results = await page.evaluate(async (asked) => {
      const api = await import('./zep-page.js');
      return Promise.all(asked.map((text) => api.restartWith({ text })));
    }, texts);
    expect(
      results.every((result) => result.ok),
      `restartWith answered ${JSON.stringify(results)}`,
    );
    // The first stops the run and starts; the seven asked for meanwhile are one start.
    await testRunDone(page, 3);
    const newest = path.join(work, 'newest.txt');
    fs.writeFileSync(newest, texts.at(-1));
    samePicture(
      await canvasPicture(page),
      recordedFrame(frames, ['--data', data, '--text', newest]),
      `frame ${frames - 1} of the last restart`,
    );
    expect((await page.evaluate(() => zep.runs)) === 3, 'more runs than two restarts were made');
    await closePage(page);
  });

  await check('unpaced speed of the page (test entry, 20000 frames)', async () => {
    const page = await openPage('?test=1&frames=20000');
    await testRunDone(page, 1);
    const fps = await page.evaluate(() => zep.unpacedFps);
    console.log(`  ${Math.round(fps)} frames a second unpaced`);
    expect(fps > 0, 'no frames');
    await closePage(page);
  });
}

await runChecks(main, async () => {
  if (browser) await browser.close();
  if (server) server.child.kill();
  fs.rmSync(work, { recursive: true, force: true });
});
