// The web page in a real browser: Debian's chromium, headless, driven by
// playwright-core (no browser is downloaded), loading the page from a
// server on 127.0.0.1 that the test starts and stops. It checks that
//   - the page's frames equal the native recorder's for the same data, keys
//     and frames (the page's test entry runs the virtual clock to frame N);
//   - a data set chosen with the file button and a scroll text dropped onto
//     the page are used; files that are not what the demo expects get the
//     messages zeptool check gives; a missing file gives the demo's own;
//   - the page runs in real time at about 70 frames a second, + and - (main
//     keys and keypad) change the speed and Esc ends the demo, through real
//     key events, and the demo starts again;
//   - a hidden page pauses the demo, which then goes on without catching up;
//   - the picture is enlarged by whole factors in device pixels, 4:3, and
//     goes fullscreen.
// Waits are for conditions, with generous time-outs; the rate bounds are
// wide, so that a loaded machine passes.
//
// usage: node web_test.mjs ZEPTOOL SITE_DIR
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

const [zeptool, siteDir] = process.argv.slice(2);
if (!zeptool || !siteDir) {
  console.error('usage: node web_test.mjs ZEPTOOL SITE_DIR');
  process.exit(2);
}

const CHROMIUM = process.env.ZEP_CHROMIUM || '/usr/bin/chromium';
const WAIT_MS = 60_000;
const PICTURE_BYTES = 320 * 200;
// The adapter's default palette in mode 0Dh, in which the page draws.
const PALETTE = [
  [0x00, 0x00, 0x00], [0x00, 0x00, 0xAA], [0x00, 0xAA, 0x00], [0x00, 0xAA, 0xAA],
  [0xAA, 0x00, 0x00], [0xAA, 0x00, 0xAA], [0xAA, 0x55, 0x00], [0xAA, 0xAA, 0xAA],
  [0x55, 0x55, 0x55], [0x55, 0x55, 0xFF], [0x55, 0xFF, 0x55], [0x55, 0xFF, 0xFF],
  [0xFF, 0x55, 0x55], [0xFF, 0x55, 0xFF], [0xFF, 0xFF, 0x55], [0xFF, 0xFF, 0xFF],
];
// Real-time rate: the demo's 70.086 frames a second, within wide bounds.
const MIN_REAL_TIME_FPS = 50;
const MAX_REAL_TIME_FPS = 90;
const RATE_SECONDS = 3;

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zep-web-'));
let server = null;
let browser = null;
let failures = 0;

function run(command, args, options = {}) {
  const result = spawnSync(command, args, { encoding: 'buffer', ...options });
  if (result.error) throw result.error;
  return result;
}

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

// The canvas as colour indices (255 where a pixel is no palette colour).
async function canvasPicture(page) {
  const encoded = await page.evaluate((palette) => {
    const canvas = document.getElementById('screen');
    const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const lookup = new Map(palette.map(([r, g, b], index) => [(r << 16) | (g << 8) | b, index]));
    let text = '';
    for (let i = 0; i < rgba.length; i += 4) {
      const index = lookup.get((rgba[i] << 16) | (rgba[i + 1] << 8) | rgba[i + 2]);
      text += String.fromCharCode(index ?? 255);
    }
    return btoa(text);
  }, PALETTE);
  return Buffer.from(encoded, 'base64');
}

function samePicture(got, want, what) {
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
    const x = first % 320;
    const y = Math.floor(first / 320);
    throw new Error(`${what}: ${differing} pixels differ, the first at (${x}, ${y}): ` +
                    `colour ${got[first]} on the page, ${want[first]} recorded`);
  }
}

function expect(condition, message) {
  if (!condition) throw new Error(message);
}

async function check(name, body) {
  try {
    await body();
    console.log(`ok: ${name}`);
  } catch (error) {
    ++failures;
    console.log(`FAIL: ${name}: ${error.message}`);
  }
}

function startServer() {
  return new Promise((resolve, reject) => {
    const child = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1',
                                    '--directory', siteDir, '0'],
                        { stdio: ['ignore', 'pipe', 'pipe'] });
    let output = '';
    const timer = setTimeout(() => reject(new Error(`the server did not start: ${output}`)), WAIT_MS);
    child.stdout.on('data', (chunk) => {
      output += chunk;
      const match = /port (\d+)/.exec(output);
      if (match) {
        clearTimeout(timer);
        resolve({ child, url: `http://127.0.0.1:${match[1]}/` });
      }
    });
    child.stderr.on('data', () => {});  // one line per request
    child.on('exit', (code) => reject(new Error(`the server ended (${code}): ${output}`)));
  });
}

async function openPage(query = '', contextOptions = {}) {
  const context = await browser.newContext(contextOptions);
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.goto(`${server.url}index.html${query}`);
  await page.waitForFunction(() => window.zep && (window.zep.ready || window.zep.error),
                             null, { timeout: WAIT_MS });
  const error = await page.evaluate(() => window.zep.error);
  if (error) throw new Error(`the page did not start: ${error}`);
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
    document.getElementById('stage').dispatchEvent(
      new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, encoded);
}

const speedIs = (page, speed) => waitFor(page, (wanted) => zep.speed === wanted, speed);

async function main() {
  expect(fs.existsSync(path.join(siteDir, 'index.html')), `${siteDir} holds no web page`);
  const data = path.join(work, 'default');
  zeptoolOk('data', '-o', data);
  // A logo filling the whole screen in blue (colour 1).
  const blue = path.join(work, 'blue');
  zeptoolOk('data', '-o', blue);
  const bluePng = path.join(work, 'blue.png');
  const converted = run('convert', ['-size', '320x200', 'xc:#0000AA', bluePng]);
  expect(converted.status === 0, `convert: ${converted.stderr}`);
  zeptoolOk('logo', 'encode', bluePng, bluePng, bluePng, bluePng, '-o', blue);
  const textFile = path.join(work, 'hello.txt');
  fs.writeFileSync(textFile, 'ZEP IN A BROWSER   z');

  server = await startServer();
  const root = process.getuid?.() === 0;
  browser = await chromium.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: ['--disable-gpu', '--disable-dev-shm-usage', ...(root ? ['--no-sandbox'] : [])],
  });

  await check('the page\'s frames equal the recorder\'s for the same data, keys and frames', async () => {
    for (const { frames, keys } of [
      { frames: 1, keys: '' },
      { frames: 700, keys: '40:+,41:+,300:-,301:-,302:-,303:-' },
    ]) {
      const page = await openPage(`?test=1&frames=${frames}&keys=${encodeURIComponent(keys)}`);
      await testRunDone(page, 1);
      const options = ['--data', data, ...(keys ? ['--keys', keys] : [])];
      samePicture(await canvasPicture(page), recordedFrame(frames, options),
                  `frame ${frames - 1} with keys '${keys}'`);
      await closePage(page);
    }
  });

  await check('a data set chosen with the file button is used, and said to be', async () => {
    const frames = 120;
    const page = await openPage(`?test=1&frames=${frames}`);
    await testRunDone(page, 1);
    await page.setInputFiles('#files', ['ZEP.QX3', 'ZEP.QX4', 'ZEP.QX5', 'ZEP.QX6'].map(
      (name) => path.join(blue, name)));
    await testRunDone(page, 2);
    samePicture(await canvasPicture(page), recordedFrame(frames, ['--data', blue]),
                `frame ${frames - 1} of the blue logo`);
    const messages = await page.evaluate(() => zep.messages);
    expect(messages.length === 4 && messages.every((line) => /^ZEP\.QX[3-6] \(your .*\): .*: ok$/.test(line)),
           `messages: ${JSON.stringify(messages)}`);
    await closePage(page);
  });

  await check('a dropped scroll text is used', async () => {
    const frames = 300;
    const page = await openPage(`?test=1&frames=${frames}`);
    await testRunDone(page, 1);
    await dropFiles(page, [{ name: 'hello.txt', bytes: fs.readFileSync(textFile) }]);
    await testRunDone(page, 2);
    samePicture(await canvasPicture(page),
                recordedFrame(frames, ['--data', data, '--text', textFile]),
                `frame ${frames - 1} with the dropped text`);
    await closePage(page);
  });

  await check('files that are not what the demo expects get zeptool check\'s messages', async () => {
    const bad = path.join(work, 'bad');
    fs.mkdirSync(bad);
    fs.writeFileSync(path.join(bad, 'ZEP.QX1'), 'ZEP');
    const report = run(zeptool, ['check', bad]).stdout.toString();
    const finding = report.split('\n').find((line) => line.startsWith('ZEP.QX1: '));
    expect(finding, `zeptool check said: ${report}`);
    const page = await openPage('?test=1&frames=50');
    await testRunDone(page, 1);
    await dropFiles(page, [{ name: 'zep.qx1', bytes: Buffer.from('ZEP') },
                           { name: 'notes.txt', bytes: Buffer.from('no restart at the end') }]);
    await testRunDone(page, 2);
    const messages = await page.evaluate(() => zep.messages);
    const shown = await page.locator('#messages').isVisible();
    expect(shown, 'the messages are not on the page');
    expect(messages.some((line) => line === `ZEP.QX1 (your zep.qx1)${finding.slice('ZEP.QX1'.length)}`),
           `no '${finding}' in ${JSON.stringify(messages)}`);
    expect(messages.some((line) => line.startsWith('notes.txt: ') && line.includes('must end with the letter z')),
           `no word about the text in ${JSON.stringify(messages)}`);
    await closePage(page);
  });

  await check('a file that cannot be read is missing, with the demo\'s own message and exit status', async () => {
    const partial = path.join(work, 'partial');
    fs.cpSync(data, partial, { recursive: true });
    fs.rmSync(path.join(partial, 'ZEP.QX4'));
    const native = run(zeptool, ['record', '--frames', '10', '--data', partial, '-o',
                                 path.join(work, 'none.raw')]);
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
    const seen = await page.evaluate(() => ({ status: zep.exitStatus, console: zep.console,
                                              presents: zep.presents, messages: zep.messages }));
    expect(native.status === 1 && seen.status === 1, `exit status ${seen.status}, natively ${native.status}`);
    expect(seen.console === native.stdout.toString(),
           `console ${JSON.stringify(seen.console)}, natively ${JSON.stringify(native.stdout.toString())}`);
    expect(seen.presents === 0, `${seen.presents} frames shown`);
    expect(seen.messages.some((line) => line.startsWith('ZEP.QX4: cannot be read')),
           `messages: ${JSON.stringify(seen.messages)}`);
    const notice = await page.locator('#notice').innerText();
    expect(notice.includes('Where is file ZEP.QX4?'), `the page says: ${notice}`);
    await closePage(page);
  });

  await check('the page runs in real time at about 70 frames a second', async () => {
    const page = await openPage();
    await waitFor(page, () => zep.frames > 10);
    const start = await page.evaluate(() => ({ t: performance.now(), frames: zep.frames, refreshes: zep.refreshes, presents: zep.presents }));
    await waitFor(page, ({ t, seconds }) => performance.now() - t >= seconds * 1000, { t: start.t, seconds: RATE_SECONDS });
    const end = await page.evaluate(() => ({ t: performance.now(), frames: zep.frames, refreshes: zep.refreshes, presents: zep.presents }));
    const seconds = (end.t - start.t) / 1000;
    const fps = (end.frames - start.frames) / seconds;
    const refreshes = end.refreshes - start.refreshes;
    const presents = end.presents - start.presents;
    console.log(`  ${fps.toFixed(1)} frames a second over ${seconds.toFixed(1)} s, ` +
                `${refreshes} refreshes, ${presents} pictures presented`);
    expect(fps >= MIN_REAL_TIME_FPS && fps <= MAX_REAL_TIME_FPS, `${fps.toFixed(1)} frames a second`);
    expect(presents <= refreshes + 1, `${presents} pictures for ${refreshes} refreshes`);
    await closePage(page);
  });

  await check('+ and - (main keys and keypad) change the speed, Esc ends the demo, it starts again', async () => {
    const page = await openPage();
    await waitFor(page, () => zep.frames > 10);
    await speedIs(page, 5);
    for (const [key, speed] of [['+', 6], ['NumpadAdd', 7], ['-', 6], ['NumpadSubtract', 5], ['NumpadAdd', 6]]) {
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
    expect(blank.every((index) => index === 0), 'the picture was not cleared when the demo gave the screen back');
    await page.click('#restart');
    await waitFor(page, () => zep.runs === 2 && zep.running && zep.frames > 10 && zep.speed === 5);
    expect(!(await notice.isVisible()), 'the notice stays after the restart');
    await closePage(page);
  });

  await check('a hidden page pauses the demo, which goes on without catching up', async () => {
    const page = await openPage();
    await waitFor(page, () => zep.frames > 10);
    const hide = (hidden) => page.evaluate((value) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => value });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (value ? 'hidden' : 'visible') });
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
    expect(after >= 1 && after <= due + 10,
           `${after} frames in ${(resumed.t - shown.t).toFixed(0)} ms after showing the page`);
    await closePage(page);
  });

  await check('the picture is whole factors of device pixels at 4:3, and goes fullscreen', async () => {
    for (const { viewport, deviceScaleFactor } of [
      { viewport: { width: 1600, height: 1300 }, deviceScaleFactor: 1 },
      { viewport: { width: 800, height: 650 }, deviceScaleFactor: 2 },
      { viewport: { width: 1111, height: 777 }, deviceScaleFactor: 1.5 },
    ]) {
      const page = await openPage('', { viewport, deviceScaleFactor });
      await waitFor(page, () => zep.frames > 1);
      const seen = await page.evaluate(() => {
        const canvas = document.getElementById('screen');
        const box = canvas.getBoundingClientRect();
        const stage = document.getElementById('stage').getBoundingClientRect();
        return { width: box.width * devicePixelRatio, height: box.height * devicePixelRatio,
                 stageWidth: stage.width, stageHeight: stage.height,
                 cssWidth: box.width, cssHeight: box.height,
                 rendering: getComputedStyle(canvas).imageRendering };
      });
      const what = `${viewport.width}x${viewport.height} at ${deviceScaleFactor}: ${JSON.stringify(seen)}`;
      const across = seen.width / 320;
      const down = seen.height / 200;
      expect(Math.abs(across - Math.round(across)) < 0.01 && Math.abs(down - Math.round(down)) < 0.01,
             `not whole factors: ${what}`);
      expect(Math.abs((seen.height / seen.width) / 0.75 - 1) <= 0.12, `not 4:3: ${what}`);
      expect(seen.cssWidth <= seen.stageWidth && seen.cssHeight <= seen.stageHeight, `does not fit: ${what}`);
      expect(seen.rendering === 'pixelated', `rendering ${seen.rendering}`);
      // The largest such picture that fits the stage in device pixels.
      const deviceWidth = Math.floor(seen.stageWidth * deviceScaleFactor);
      const deviceHeight = Math.floor(seen.stageHeight * deviceScaleFactor);
      let largest = 0;
      for (let a = 1; a * 320 <= deviceWidth; ++a) {
        for (let b = 1; b * 200 <= deviceHeight; ++b) {
          if (Math.abs(b / a / 1.2 - 1) <= 0.12) largest = Math.max(largest, a * b);
        }
      }
      expect(Math.round(across) * Math.round(down) === largest, `not the largest picture: ${what}`);
      if (viewport.width === 1600) {
        expect(seen.width === 1600 && seen.height === 1200, `not 1600x1200: ${what}`);
      }
      if (deviceScaleFactor === 2) {
        await page.click('#fullscreen');
        await waitFor(page, () => document.fullscreenElement?.id === 'stage');
        // The bar is not on the screen then; a double click on the picture
        // leaves fullscreen.
        await page.dblclick('#screen');
        await waitFor(page, () => document.fullscreenElement === null);
      }
      await closePage(page);
    }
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

try {
  await main();
} catch (error) {
  ++failures;
  console.log(`FAIL: ${error.message}`);
} finally {
  if (browser) await browser.close();
  if (server) server.child.kill();
  fs.rmSync(work, { recursive: true, force: true });
}
if (failures > 0) {
  console.log(`${failures} check(s) failed`);
  process.exit(1);
}
console.log('all checks passed');
