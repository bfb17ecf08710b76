// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The page's scroll text editor in a real browser: Debian's chromium,
// headless, driven by playwright-core, the page served from 127.0.0.1 (a
// secure context, where WebCodecs is). It checks that
//   - a text typed into the editor (capitals as typed, command buttons at
//     the cursor, a font character) is shown exactly as `zeptool record
//     --text` records the same bytes;
//   - the copied link carries text and speed: opened in a new page (with
//     the test entry) it gives the same frames as the native recorder;
//   - "go on from here" swaps the text into the running demo without a restart,
//     and going back before the swap and on again shows what the run showed;
//   - a text with faults gets the module's findings in words, at their
//     lines and columns (the same as zeptool check --text), and is neither
//     shown nor exported without its final z;
//   - a text of the longest length the demo reads (32768 bytes) is shown as
//     the recorder shows it, and one byte more is refused in zeptool's words;
//   - damaged, too long and hostile links give their messages, the page runs
//     the built-in text and a link's text never becomes markup;
//   - 700 frames exported to MP4 and WebM read back with ffprobe (codec,
//     size, 4:3, frame rate, every frame) and decode with ffmpeg close to the
//     native frames (mean PSNR at least 40 dB); a 60 a second export has the
//     native recorder's frame count and frames, dropped or blended, and the
//     frames the module hands over for it at 24, 60 and 100 a second are
//     those of zeptool record's lossless file to the byte; an export runs
//     beside the demo on the screen, which plays on throughout (the same
//     run, its frames still shown), and Cancel ends it with no file; the
//     GIF is the native recorder's; a font
//     source and logo pictures are built as zeptool builds them; the PNG and
//     the data set zip are what they say.
// The export's frames a second are printed beside the native recorder's for
// the same format, as a measurement (never a pass/fail bound).
//
// usage: node editor_test.mjs ZEPTOOL SITE_DIR
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

import { comparedPsnr, decodeFrames, indicesToRgb, probe, rate } from './video_support.mjs';
import {
  check,
  DEMO_FPS,
  expect,
  GLYPH_COORDINATE_MIN,
  GLYPH_RADIUS_LIMIT,
  PALETTE,
  PICTURE_BYTES,
  run,
  runChecks,
  samePicture,
  startServer,
  textMarks,
} from './web_support.mjs';

const [zeptool, siteDir] = process.argv.slice(2);
if (!zeptool || !siteDir) {
  console.error('usage: node editor_test.mjs ZEPTOOL SITE_DIR');
  process.exit(2);
}

const CHROMIUM = process.env.ZEP_CHROMIUM || '/usr/bin/chromium';
const WAIT_MS = 120_000;
const MIN_MEAN_PSNR_DB = 40;
// Any one frame of a resampled export against the native one: a frame of the
// wrong time (some 20 dB) falls far below it.
const MIN_FRAME_PSNR_DB = 35;
const EXPORT_FRAMES = 700;
// What the test types, and the bytes the demo gets: capitals as typed, the
// font's Ä as its code-page byte 8Eh, commands from their buttons.
const TYPED = 'HAPPY BIRTHDAY, ÄNNA!';
const TYPED_BYTES = Buffer.concat([Buffer.from('HAPPY BIRTHDAY, '), Buffer.from([0x8e]), Buffer.from('NNA!')]);

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zep-editor-'));
let server = null;
let browser = null;

function runOk(command, args) {
  const result = run(command, args);
  if (result.status !== 0) {
    throw new Error(`${command} ${args.join(' ')}: ${result.stderr.toString().trim()}`);
  }
  return result;
}

function textFile(name, bytes) {
  const file = path.join(work, name);
  fs.writeFileSync(file, bytes);
  return file;
}

// The font file `zeptool font build` makes of data/font.zft with its glyph
// A given as `glyph` (its points and lines lines): the font a letter drawn
// in the page's editor must give.
function builtinFontWithA(name, glyph) {
  const builtin = fs.readFileSync(path.join(path.dirname(zeptool), '..', 'data', 'font.zft'), 'utf8');
  const source = textFile(
    `${name}.zft`,
    builtin.replace(/glyph A [^\n]*\npoints [^\n]*\nlines [^\n]*/, `glyph A\n${glyph}`),
  );
  const built = path.join(work, `${name}.qx1`);
  runOk(zeptool, ['font', 'build', source, '-o', built]);
  return built;
}

// All frames of `zeptool record --frames N ...` as colour indices.
function recordedFrames(frames, options) {
  const out = path.join(work, 'recording.raw');
  runOk(zeptool, ['record', '--frames', String(frames), ...options, '-o', out]);
  const raw = fs.readFileSync(out);
  fs.rmSync(out);
  expect(raw.length === frames * PICTURE_BYTES, `the recording has ${raw.length} bytes`);
  return raw;
}

const lastFrame = (raw) => raw.subarray(raw.length - PICTURE_BYTES);

// The picture on the screen (the page's currentPicture()) as colour
// indices, 255 where a pixel is no palette colour.
async function canvasPicture(page) {
  const encoded = await page.evaluate(async (palette) => {
    const picture = (await import('./zep-page.js')).currentPicture();
    if (!picture) return '';
    const lookup = new Map(palette.map(([r, g, b], index) => [(r << 16) | (g << 8) | b, index]));
    let text = '';
    for (let i = 0; i < picture.data.length; i += 4) {
      const rgba = picture.data;
      text += String.fromCharCode(lookup.get((rgba[i] << 16) | (rgba[i + 1] << 8) | rgba[i + 2]) ?? 255);
    }
    return btoa(text);
  }, PALETTE);
  const picture = Buffer.from(encoded, 'base64');
  expect(picture.length === PICTURE_BYTES, 'there is no picture on the screen');
  return picture;
}

async function openPage(address, contextOptions = {}) {
  const context = await browser.newContext({ acceptDownloads: true, ...contextOptions });
  const page = await context.newPage();
  page.errors = [];
  page.requests = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  page.on('request', (request) => page.requests.push(request.url()));
  page.on('popup', () => page.errors.push('a pop-up opened'));
  await page.goto(address.startsWith('http') ? address : `${server.url}index.html${address}`);
  await page.waitForFunction(() => window.zep && (window.zep.ready || window.zep.error) && window.zepEditor, null, {
    timeout: WAIT_MS,
  });
  const error = await page.evaluate(() => window.zep.error);
  if (error) throw new Error(`the page did not start: ${error}`);
  return page;
}

async function closePage(page) {
  const errors = page.errors;
  await page.context().close();
  expect(errors.length === 0, `errors on the page: ${errors.join('; ')}`);
}

const waitFor = (page, predicate, argument) => page.waitForFunction(predicate, argument, { timeout: WAIT_MS });
const testRunDone = (page, runs) => waitFor(page, (count) => zep.runs === count && zep.testDone, runs);

async function openEditor(page) {
  if (!(await page.evaluate(() => zepEditor.open))) await page.click('#zep-write');
}

// Types `typed` at the end of the editor's text, then clicks the command
// buttons `commands`.
async function typeText(page, typed, commands = '') {
  await page.focus('#zep-text');
  await page.keyboard.type(typed);
  for (const letter of commands) await page.click(`.zep-command[data-letter="${letter}"]`);
}

async function findings(page) {
  return page.evaluate(() => ({
    list: zepEditor.findings,
    items: Array.from(document.querySelectorAll('#zep-findings li'), (li) => li.textContent),
    summary: document.getElementById('zep-summary').textContent,
  }));
}

// Exports with the editor's controls and returns the saved file's path and name.
async function exportFile(page, { kind, frames, rate = 'demo', scale = '2x2' }) {
  await page.selectOption('#zep-export-kind', kind);
  if (kind === 'mp4' || kind === 'webm' || kind === 'gif') await page.fill('#zep-export-frames', String(frames));
  if (kind === 'mp4' || kind === 'webm') await page.selectOption('#zep-export-rate', rate);
  if (kind !== 'zip') await page.selectOption('#zep-export-scale', scale);
  const [download] = await Promise.all([
    page.waitForEvent('download', { timeout: WAIT_MS }),
    page.click('#zep-export-start'),
  ]);
  const file = path.join(work, download.suggestedFilename());
  await download.saveAs(file);
  await waitFor(page, () => !zepExport.running);
  const state = await page.evaluate(() => ({
    error: zepExport.error,
    fps: zepExport.fps,
    frames: zepExport.frames,
  }));
  expect(!state.error, `the export failed: ${state.error}`);
  return { file, name: download.suggestedFilename(), ...state };
}

// Seconds the native recorder takes for the same job.
function nativeSeconds(args) {
  const began = process.hrtime.bigint();
  runOk(zeptool, args);
  return Number(process.hrtime.bigint() - began) / 1e9;
}

async function main() {
  expect(fs.existsSync(path.join(siteDir, 'index.html')), `${siteDir} holds no web page`);
  const data = path.join(work, 'data');
  runOk(zeptool, ['data', '-o', data]);
  server = await startServer(siteDir);
  const root = process.getuid?.() === 0;
  browser = await chromium.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: ['--disable-gpu', '--disable-dev-shm-usage', ...(root ? ['--no-sandbox'] : [])],
  });

  const frames = 400;
  // The typed text with the commands pause, fly off and restart.
  const typedBytes = Buffer.concat([TYPED_BYTES, Buffer.from('adz')]);
  const typedFile = textFile('typed.txt', typedBytes);

  await check('a typed text is shown exactly as the recorder shows the same bytes', async () => {
    const page = await openPage(`?test=1&frames=${frames}`);
    await testRunDone(page, 1);
    await openEditor(page);
    // Small letters typed become capitals; the buttons' commands stay.
    await typeText(page, TYPED.toLowerCase().replace('änna', 'Änna'), 'adz');
    await waitFor(page, () => zepEditor.applied > 0 && zep.testDone && zep.runs >= 2);
    const shown = await page.evaluate(() => document.getElementById('zep-text').value);
    expect(shown === `${TYPED.toUpperCase()}adz`, `the editor holds '${shown}'`);
    const { list } = await findings(page);
    expect(list.length === 0, `findings for a clean text: ${JSON.stringify(list)}`);
    const commands = await page.evaluate(() =>
      zepEditor.commands.map((c) => `${c.letter}${c.column}:${c.name}`).join(' '),
    );
    expect(commands === 'a22:Pause d23:Fly off z24:Restart', `commands shown: ${commands}`);
    samePicture(
      await canvasPicture(page),
      lastFrame(recordedFrames(frames, ['--data', data, '--text', typedFile])),
      `frame ${frames - 1} of the typed text`,
    );
    // Written in capitals, a small command letter typed is the command.
    await page.focus('#zep-text');
    await page.keyboard.press('End');
    await page.keyboard.type(' OKa');
    await waitFor(page, () => zepEditor.commands.length === 4 && zep.runs === zepEditor.applied + 1 && zep.testDone);
    const typedCommand = await page.evaluate(() => zepEditor.commands.at(-1));
    expect(
      JSON.stringify(typedCommand) === JSON.stringify({ line: 1, column: 28, letter: 'a', name: 'Pause' }),
      `the typed command: ${JSON.stringify(typedCommand)}`,
    );
    // The built-in text is one click away, and shown as the demo has it.
    const applied = await page.evaluate(() => zepEditor.applied);
    await page.click('#zep-builtin');
    await waitFor(
      page,
      (before) => zepEditor.applied > before && zep.runs === zepEditor.applied + 1 && zep.testDone,
      applied,
    );
    samePicture(
      await canvasPicture(page),
      lastFrame(recordedFrames(frames, ['--data', data])),
      `frame ${frames - 1} of the built-in text from the editor`,
    );
    await closePage(page);
  });

  let link = '';
  await check('the copied link opens the same scroller, at the same speed', async () => {
    const page = await openPage('');
    await openEditor(page);
    await typeText(page, TYPED, 'adz');
    await waitFor(page, () => zepEditor.applied > 0 && zep.running && zep.frames > 10);
    // Two presses of + on the page (not in the editor): speed 7.
    await page.click('#screen');
    await page.keyboard.press('+');
    await page.keyboard.press('+');
    await waitFor(page, () => zep.speed === 7);
    await page.click('#zep-copy');
    await waitFor(page, () => zepEditor.link !== '');
    link = await page.evaluate(() => zepEditor.link);
    expect(/#text=[A-Za-z0-9_-]+&speed=7$/.test(link), `the link is ${link}`);
    expect((await page.evaluate(() => location.hash)) === new URL(link).hash, 'the address bar does not show the link');
    await closePage(page);

    const opened = new URL(link);
    opened.search = `?test=1&frames=${frames}`;
    const again = await openPage(opened.href);
    await testRunDone(again, 1);
    const state = await again.evaluate(() => ({
      fromLink: zepEditor.fromLink,
      text: document.getElementById('zep-text').value,
    }));
    expect(state.fromLink && state.text === `${TYPED.toUpperCase()}adz`, `the link brought ${JSON.stringify(state)}`);
    samePicture(
      await canvasPicture(again),
      lastFrame(recordedFrames(frames, ['--data', data, '--text', typedFile, '--keys', '0:+,1:+'])),
      `frame ${frames - 1} of the link's text at speed 7`,
    );
    await closePage(again);
  });

  await check('a link with own letters and a logo word, made in the page, records the same in zeptool', async () => {
    // data/font.zft with glyph A's first point moved: one letter of our own.
    const source = fs.readFileSync(path.join(path.dirname(zeptool), '..', 'data', 'font.zft'), 'utf8');
    expect(source.includes('points -12,15 -12,-9 -6,-15'), 'glyph A of data/font.zft has moved');
    const ownFont = textFile('own.zft', source.replace('points -12,15 -12,-9 -6,-15', 'points -6,15 -12,-9 -6,-15'));
    const page = await openPage('');
    await openEditor(page);
    await typeText(page, 'FOR ANNA', 'z');
    await waitFor(page, () => zepEditor.applied > 0 && zep.running);
    let runs = await page.evaluate(() => zep.runs);
    await page.setInputFiles('#zep-assets-files', ownFont);
    await waitFor(page, (count) => zep.runs > count && zep.running, runs);
    runs = await page.evaluate(() => zep.runs);
    await page.fill('#zep-logo-word', 'anna 2027');
    await waitFor(page, (count) => zepLogoWord.applied > 0 && zep.runs > count && zep.running, runs);
    // The logo the page drew is zeptool's for the same word, file for file.
    const pictures = path.join(work, 'logo-pictures');
    const set = path.join(work, 'logo-set');
    runOk(zeptool, ['logo', 'generate', '--word', 'ANNA 2027', '-o', pictures]);
    runOk(zeptool, ['logo', 'encode', ...[0, 1, 2, 3].map((n) => path.join(pictures, `logo${n}.png`)), '-o', set]);
    for (const name of ['ZEP.QX3', 'ZEP.QX4', 'ZEP.QX5', 'ZEP.QX6']) {
      const inPage = Buffer.from(
        await page.evaluate(async (file) => {
          const { tools } = await import('./zep-page.js');
          const { bytes } = tools.dataSetFiles().find((data) => data.name === file);
          return btoa(String.fromCharCode(...bytes));
        }, name),
        'base64',
      );
      expect(inPage.equals(fs.readFileSync(path.join(set, name))), `the page's ${name} is not zeptool's`);
    }
    // The exports carry the letters and the logo: the zip's data set and
    // text record as the link does, and the GIF is the link's recording.
    const zip = await exportFile(page, { kind: 'zip' });
    const unpacked = path.join(work, 'unzipped-own');
    runOk('python3', [
      '-c',
      'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])',
      zip.file,
      unpacked,
    ]);
    const readme = fs.readFileSync(path.join(unpacked, 'README.TXT'), 'utf8');
    expect(readme.includes('zeptool record --data . --text SCROLL.TXT --frames 2100'), `the README says ${readme}`);
    const gif = await exportFile(page, {
      kind: 'gif',
      frames: 50,
      scale: '1x1',
    });
    await page.click('#zep-copy');
    await waitFor(page, () => zepEditor.link !== '');
    const made = await page.evaluate(() => zepEditor.link);
    await closePage(page);
    const linkGif = path.join(work, 'link.gif');
    runOk(zeptool, ['record', '--link', new URL(made).hash, '--frames', '50', '--scale', '1x1', '-o', linkGif]);
    const gifFrames = (file) => runOk('convert', [file, '-coalesce', 'rgb:-']).stdout;
    expect(gifFrames(gif.file).equals(gifFrames(linkGif)), "the GIF export is not the link's recording");
    const zipped = recordedFrames(frames, ['--data', unpacked, '--text', path.join(unpacked, 'SCROLL.TXT')]);
    expect(
      zipped.equals(recordedFrames(frames, ['--link', new URL(made).hash])),
      'the zip does not record as the link does',
    );
    expect(/#text=[A-Za-z0-9_-]+&speed=5&letters=[A-Za-z0-9_-]+&logo=ANNA\+2027$/.test(made), `the link is ${made}`);
    // zeptool plays the page's link exactly as the page opens it.
    const opened = new URL(made);
    opened.search = `?test=1&frames=${frames}`;
    const again = await openPage(opened.href);
    await testRunDone(again, 2);
    const brought = await again.evaluate(() => ({
      files: zepEditor.linkFiles,
      word: zepLogoWord.word,
    }));
    expect(
      JSON.stringify(brought) ===
        JSON.stringify({
          files: ['ZEP.QX1', 'ZEP.QX3', 'ZEP.QX4', 'ZEP.QX5', 'ZEP.QX6'],
          word: 'ANNA 2027',
        }),
      `the link brought ${JSON.stringify(brought)}`,
    );
    const recorded = lastFrame(recordedFrames(frames, ['--link', opened.hash]));
    samePicture(await canvasPicture(again), recorded, `frame ${frames - 1} of the page's link`);
    await closePage(again);
    // Not the built-in look
    expect(
      !recorded.equals(
        lastFrame(recordedFrames(frames, ['--data', data, '--text', textFile('anna.txt', 'FOR ANNAz')])),
      ),
      'the link recorded the built-in letters and logo',
    );
  });

  await check('a logo of dropped pictures is not in the link, and the link says so', async () => {
    const page = await openPage('');
    await openEditor(page);
    await typeText(page, 'FOR ANNA', 'z');
    await waitFor(page, () => zepEditor.applied > 0 && zep.running);
    let runs = await page.evaluate(() => zep.runs);
    await page.fill('#zep-logo-word', 'anna');
    await waitFor(page, (count) => zepLogoWord.applied > 0 && zep.runs > count && zep.running, runs);
    // Copy link, and what the page then says of the logo.
    const copied = async () => {
      // The page's address takes the link's fragment once it is made.
      await page.evaluate(() => history.replaceState(null, '', location.pathname + location.search));
      await page.click('#zep-copy');
      await waitFor(page, () => location.hash !== '');
      return page.evaluate(() => ({
        link: zepEditor.link,
        logoInLink: zepEditor.logoInLink,
        line: document.getElementById('zep-link-logo').hidden
          ? ''
          : document.getElementById('zep-link-logo').textContent,
      }));
    };
    let made = await copied();
    expect(
      made.logoInLink && made.line === '' && made.link.endsWith('&logo=ANNA'),
      `a word's logo: ${JSON.stringify(made)}`,
    );
    // The built-in logo again (no word) is the built-in logo of a link.
    runs = await page.evaluate(() => zep.runs);
    await page.fill('#zep-logo-word', '');
    await waitFor(page, (count) => zepLogoWord.word === '' && zep.runs > count && zep.running, runs);
    made = await copied();
    expect(made.logoInLink && made.line === '' && !made.link.includes('logo='), `no word: ${JSON.stringify(made)}`);
    runs = await page.evaluate(() => zep.runs);
    await page.fill('#zep-logo-word', 'anna');
    await waitFor(page, (count) => zepLogoWord.word === 'ANNA' && zep.runs > count && zep.running, runs);
    // Four pictures of another logo dropped: the typed word is no more the logo.
    const pictures = path.join(work, 'dropped-logo');
    runOk(zeptool, ['logo', 'generate', '--word', 'BEN', '-o', pictures]);
    runs = await page.evaluate(() => zep.runs);
    await page.setInputFiles(
      '#zep-assets-files',
      [0, 1, 2, 3].map((n) => path.join(pictures, `logo${n}.png`)),
    );
    await waitFor(page, (count) => zepAssets.built.length === 4 && zep.runs > count && zep.running, runs);
    made = await copied();
    expect(
      !made.logoInLink && /^The dropped logo is not in the link/.test(made.line) && !made.link.includes('logo='),
      `a dropped logo: ${JSON.stringify(made)}`,
    );
    // The link shows the built-in logo, as zeptool records it.
    samePicture(
      lastFrame(recordedFrames(60, ['--link', new URL(made.link).hash])),
      lastFrame(recordedFrames(60, ['--data', data, '--text', textFile('for-anna.txt', 'FOR ANNAz')])),
      'frame 59 of the link without the dropped logo',
    );
    // A word typed again is the logo again, and in the link.
    runs = await page.evaluate(() => zep.runs);
    await page.fill('#zep-logo-word', 'carl');
    await waitFor(page, (count) => zepLogoWord.word === 'CARL' && zep.runs > count && zep.running, runs);
    made = await copied();
    expect(
      made.logoInLink && made.line === '' && made.link.endsWith('&logo=CARL'),
      `the word again: ${JSON.stringify(made)}`,
    );
    await closePage(page);
  });

  await check(
    "a letter drawn with the editor's keys is the font zeptool font build makes; out of limits it is refused in words",
    async () => {
      const page = await openPage('');
      await openEditor(page);
      await waitFor(page, () => zepLetters.font.length === 64);
      await page.selectOption('#zep-letters-glyph', '1');
      await page.click('#zep-letters-clear');
      await page.focus('#zep-letters-grid');
      const move = async (dx, dy) => {
        for (let i = 0; i < Math.abs(dx); ++i) await page.keyboard.press(dx > 0 ? 'ArrowRight' : 'ArrowLeft');
        for (let i = 0; i < Math.abs(dy); ++i) await page.keyboard.press(dy > 0 ? 'ArrowDown' : 'ArrowUp');
      };
      // A triangle: points at (0,-10), (10,10), (-10,10), joined round.
      await move(0, -10);
      await page.keyboard.press('a');
      await move(10, 20);
      await page.keyboard.press('a');
      await move(-20, 0);
      await page.keyboard.press('a');
      for (const [dx, dy] of [
        [10, -20],
        [10, 20],
        [-20, 0],
      ]) {
        await move(dx, dy);
        await page.keyboard.press('j');
      }
      // The top point moved up two with Enter and M; Shift+arrow steps by 4.
      await move(10, -20);
      await page.keyboard.press('Enter');
      await page.keyboard.press('Shift+ArrowUp');
      await move(0, 2);
      await page.keyboard.press('m');
      let letter = await page.evaluate(() => zepLetters.font[1]);
      expect(
        JSON.stringify(letter.points) === '[[0,-12],[10,10],[-10,10]]' &&
          JSON.stringify(letter.segments) === '[[2,0],[0,1],[1,2]]',
        `the letter is ${JSON.stringify(letter)}`,
      );
      // Undo takes the move back, redo does it again.
      await page.keyboard.press('Control+z');
      letter = await page.evaluate(() => zepLetters.font[1]);
      expect(JSON.stringify(letter.points[0]) === '[0,-10]', `after undo: ${JSON.stringify(letter.points)}`);
      await page.click('#zep-letters-redo');
      letter = await page.evaluate(() => zepLetters.font[1]);
      expect(JSON.stringify(letter.points[0]) === '[0,-12]', `after redo: ${JSON.stringify(letter.points)}`);

      const save = async (button) => {
        const [saved] = await Promise.all([page.waitForEvent('download', { timeout: WAIT_MS }), page.click(button)]);
        const file = path.join(work, `letters-${saved.suggestedFilename()}`);
        await saved.saveAs(file);
        return file;
      };
      const source = await save('#zep-letters-save-source');
      const font = await save('#zep-letters-save-font');
      const built = path.join(work, 'letters-built.qx1');
      runOk(zeptool, ['font', 'build', source, '-o', built]);
      expect(
        fs.readFileSync(built).equals(fs.readFileSync(font)),
        'the saved ZEP.QX1 is not what zeptool builds of the saved source',
      );
      // And it is data/font.zft with this A
      const own = builtinFontWithA('letters-own', 'points 0,-12 10,10 -10,10\nlines 2-0 0-1 1-2');
      expect(fs.readFileSync(own).equals(fs.readFileSync(font)), 'the drawn A is not the A of the same source');

      // Beyond the limits: refused in the compiler's words, the letter kept.
      await page.focus('#zep-letters-grid');
      await move(30, 42);
      await page.keyboard.press('a');
      let seen = await page.evaluate(() => ({
        problem: zepLetters.problem,
        points: zepLetters.font[1].points.length,
      }));
      expect(
        /point 3 \(30,30\) of glyph 'A' lies 42\.4 units from the origin; at most 32/.test(seen.problem) &&
          seen.points === 3,
        `a far point: ${JSON.stringify(seen)}`,
      );
      await move(-30, -30);
      for (let i = 0; i < 14; ++i) {
        await page.keyboard.press('ArrowRight');
        await page.keyboard.press('a');
      }
      seen = await page.evaluate(() => ({
        problem: zepLetters.problem,
        points: zepLetters.font[1].points.length,
      }));
      expect(
        /glyph 'A' has more than 16 points/.test(seen.problem) && seen.points === 16,
        `a 17th point: ${JSON.stringify(seen)}`,
      );
      // Shown in the demo
      const runs = await page.evaluate(() => zep.runs);
      await page.click('#zep-letters-use');
      await waitFor(page, (before) => zep.runs > before && zep.running, runs);
      await closePage(page);
    },
  );

  await check('a letter placed and dragged by touch is the font zeptool font build makes', async () => {
    const page = await openPage('', { hasTouch: true });
    const touch = await page.context().newCDPSession(page);
    await openEditor(page);
    await waitFor(page, () => zepLetters.font.length === 64);
    await page.selectOption('#zep-letters-glyph', '1');
    await page.tap('#zep-letters-clear');
    // The place on the screen of the grid's point x, y (the grid as laid out
    // now): one cell a coordinate, from the least to the farthest.
    const cells = GLYPH_RADIUS_LIMIT - GLYPH_COORDINATE_MIN + 1;
    const onScreen = async ([x, y]) => {
      const grid = page.locator('#zep-letters-grid');
      await grid.scrollIntoViewIfNeeded();
      const box = await grid.boundingBox();
      const centre = (value, size) => ((value - GLYPH_COORDINATE_MIN + 0.5) * size) / cells;
      return [box.x + centre(x, box.width), box.y + centre(y, box.height)];
    };
    const tapGrid = async (point) => {
      const [x, y] = await onScreen(point);
      await page.touchscreen.tap(x, y);
    };
    const touchPoint = (type, [x, y]) =>
      touch.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y }] });
    // Three points placed: a tap on the grid, then Add point.
    for (const point of [
      [0, -10],
      [10, 10],
      [-10, 10],
    ]) {
      await tapGrid(point);
      await page.tap('#zep-letters-add');
    }
    // Joined round: tap a point, Join / part, tap the other.
    for (const [from, to] of [
      [
        [0, -10],
        [10, 10],
      ],
      [
        [10, 10],
        [-10, 10],
      ],
      [
        [-10, 10],
        [0, -10],
      ],
    ]) {
      await tapGrid(from);
      await page.tap('#zep-letters-join');
      const where = await page.evaluate(() => document.getElementById('zep-letters-where').textContent);
      expect(/joining point \d: tap the other point/.test(where), `after Join / part: ${where}`);
      await tapGrid(to);
    }
    // The top point dragged by a finger two up and one right, in small steps.
    const start = await onScreen([0, -10]);
    const end = await onScreen([1, -12]);
    await touchPoint('touchStart', start);
    for (let step = 1; step <= 8; ++step) {
      await touchPoint('touchMove', [
        start[0] + ((end[0] - start[0]) * step) / 8,
        start[1] + ((end[1] - start[1]) * step) / 8,
      ]);
    }
    await touchPoint('touchEnd', end);
    await waitFor(page, () => zepLetters.font[1].points[0]?.[1] !== -10);
    const letter = await page.evaluate(() => zepLetters.font[1]);
    expect(
      JSON.stringify(letter.points) === '[[1,-12],[10,10],[-10,10]]' &&
        JSON.stringify(letter.segments) === '[[0,1],[1,2],[2,0]]',
      `the letter drawn by touch is ${JSON.stringify(letter)}`,
    );
    // The font file the module compiled is zeptool's of the same source.
    const [saved] = await Promise.all([
      page.waitForEvent('download', { timeout: WAIT_MS }),
      page.tap('#zep-letters-save-font'),
    ]);
    const font = path.join(work, 'touch-ZEP.QX1');
    await saved.saveAs(font);
    const built = builtinFontWithA('touch-own', 'points 1,-12 10,10 -10,10\nlines 0-1 1-2 2-0');
    expect(fs.readFileSync(built).equals(fs.readFileSync(font)), "the A drawn by touch is not zeptool's A");
    await closePage(page);
  });

  await check('"go on from here" swaps the text into the running demo', async () => {
    const page = await openPage('');
    await waitFor(page, () => zep.running && zep.frames > 20);
    await openEditor(page);
    await page.check('#zep-mode-continue');
    const before = await page.evaluate(() => ({
      runs: zep.runs,
      frames: zep.frames,
    }));
    await typeText(page, 'GO ON', 'z');
    await waitFor(page, () => zepEditor.applied > 0);
    await waitFor(page, (frames) => zep.frames > frames + 20, before.frames);
    const after = await page.evaluate(() => ({
      runs: zep.runs,
      frames: zep.frames,
    }));
    expect(after.runs === before.runs, `the demo started again (${before.runs} runs, then ${after.runs})`);
    await closePage(page);
  });

  await check('after "go on from here", going back and on shows the swapped text where the run showed it', async () => {
    const page = await openPage('');
    await waitFor(page, () => zep.running && zep.frames > 20);
    await openEditor(page);
    await page.check('#zep-mode-continue');
    await typeText(page, 'GO ON', 'z');
    await waitFor(page, () => zepEditor.applied > 0);
    const swappedBy = await page.evaluate(() => zep.frames);
    await waitFor(page, (frames) => zep.frames > frames + 100, swappedBy);
    // The frame the run shows after the swaps, reached by steps: one the
    // position slider can go to (a whole number of its steps on).
    await page.evaluate(() => document.activeElement?.blur());
    await page.keyboard.press('F9');
    await waitFor(page, () => zep.paused);
    const step = Number(await page.locator('#position').getAttribute('step'));
    const pausedAt = await page.evaluate(() => zep.frames);
    const position = Math.ceil(pausedAt / step) * step;
    for (let frame = pausedAt + 1; frame <= position + 1; ++frame) {
      await page.keyboard.press('F10');
      await waitFor(page, (wanted) => zep.frames === wanted, frame);
    }
    const shown = await canvasPicture(page);
    const goTo = async (frame) => {
      await page.evaluate((value) => {
        const slider = document.getElementById('position');
        slider.value = String(value);
        slider.dispatchEvent(new Event('change', { bubbles: true }));
      }, frame);
      await waitFor(page, (at) => zep.paused && zep.frames === at + 1 && zep.goingTo < 0, frame);
    };
    // Back to the start, before any swap, and on again.
    await goTo(0);
    await goTo(position);
    samePicture(await canvasPicture(page), shown, `frame ${position + 1} gone to again`);
    await closePage(page);
  });

  await check('a text with faults gets its findings in words at their places', async () => {
    const page = await openPage(`?test=1&frames=50`);
    await testRunDone(page, 1);
    await openEditor(page);
    await page.uncheck('#zep-capitals');
    await typeText(page, 'HI #1\nwörld');
    await waitFor(page, () => zepEditor.findings.length >= 4);
    const got = await findings(page);
    const want = [
      "line 1, column 4: '#' has no letter in the font and shows as a blank",
      'line 1, column 6: a line break has no letter in the font and shows as a blank',
      "line 2, column 1: 'w' is no command letter and shows the font's glyph '\"' (the font's letters are the capitals)",
      "line 2, column 2: 'ö' is not in the demo's character set and is left out",
      "line 2, column 3: 'r' is no command letter and shows the font's glyph '≡' (the font's letters are the capitals)",
      "line 2, column 4: 'l' is no command letter and shows the font's glyph '-' (the font's letters are the capitals)",
    ];
    expect(JSON.stringify(got.items) === JSON.stringify(want), `findings: ${JSON.stringify(got.items, null, 1)}`);
    // The same rules as zeptool check --text, for the bytes the page made (the ö left out).
    // (zeptool checks the text as the page shows it: with its z.)
    const faults = textFile('faults.txt', 'HI #1\nwrldz');
    const checked = run(zeptool, ['check', data, '--text', faults]).stdout.toString();
    const native = checked
      .split('\n')
      .filter((line) => line.startsWith(`${faults}: byte `))
      .map((line) => line.slice(line.indexOf(': ', faults.length + 2) + 2));
    const inPage = got.list.map((finding) => finding.message).filter((message) => !message.includes('ö'));
    expect(
      JSON.stringify(native) === JSON.stringify(inPage),
      `zeptool check --text said ${JSON.stringify(native)}, the page ${JSON.stringify(inPage)}`,
    );
    expect(/^Shown, with 6 things the demo does not show as written/.test(got.summary), `summary: ${got.summary}`);
    // Shown at once, its z implied
    await waitFor(page, () => zepEditor.applied > 0 && zep.runs === zepEditor.applied + 1 && zep.testDone);
    await closePage(page);
  });

  await check('a text typed without z shows at once, as zeptool records it with z added', async () => {
    const page = await openPage(`?test=1&frames=${frames}`);
    await testRunDone(page, 1);
    await openEditor(page);
    await typeText(page, 'HELLO FROM A FRIEND  ');
    await waitFor(page, () => zepEditor.applied > 0 && zep.testDone && zep.runs === zepEditor.applied + 1);
    const before = await page.evaluate(() => ({
      marker: !document.getElementById('zep-restart-marker').hidden,
      summary: document.getElementById('zep-summary').textContent,
    }));
    expect(
      before.marker && before.summary === 'The demo shows this text as written.',
      `the editor showed ${JSON.stringify(before)}`,
    );
    samePicture(
      await canvasPicture(page),
      lastFrame(recordedFrames(frames, ['--data', data, '--text', textFile('friend.txt', 'HELLO FROM A FRIEND  z')])),
      `frame ${frames - 1} of the text with its z implied`,
    );
    // A z typed with capitals on is the restart, and the marker goes.
    const applied = await page.evaluate(() => zepEditor.applied);
    await typeText(page, 'z');
    await waitFor(
      page,
      (before) => zepEditor.applied > before && zep.testDone && zep.runs === zepEditor.applied + 1,
      applied,
    );
    const after = await page.evaluate(() => ({
      text: document.getElementById('zep-text').value,
      marker: !document.getElementById('zep-restart-marker').hidden,
      commands: zepEditor.commands,
    }));
    expect(
      after.text === 'HELLO FROM A FRIEND  z' &&
        !after.marker &&
        JSON.stringify(after.commands) === JSON.stringify([{ line: 1, column: 22, letter: 'z', name: 'Restart' }]),
      `after a typed z: ${JSON.stringify(after)}`,
    );
    samePicture(
      await canvasPicture(page),
      lastFrame(recordedFrames(frames, ['--data', data, '--text', textFile('friend.txt', 'HELLO FROM A FRIEND  z')])),
      `frame ${frames - 1} of the text with its z typed`,
    );
    await closePage(page);
  });

  await check('small letters typed become capitals; a command letter typed on its own is the command', async () => {
    const page = await openPage(`?test=1&frames=${frames}`);
    await testRunDone(page, 1);
    await openEditor(page);
    const rule = await page.evaluate(() => document.getElementById('zep-capitals-rule').textContent);
    expect(/typed on its own, with no letter next to it, stays the command/.test(rule), `the help says: ${rule}`);
    // The text as the field holds it, once checked and shown to its last frame.
    const typedAndShown = async (typed) => {
      await typeText(page, typed);
      await waitFor(
        page,
        () =>
          zepEditor.checked === document.getElementById('zep-text').value &&
          zep.runs === zepEditor.applied + 1 &&
          zep.testDone,
      );
      return page.evaluate(() => ({
        text: zepEditor.checked,
        commands: zepEditor.commands,
        marker: !document.getElementById('zep-restart-marker').hidden,
      }));
    };
    // The z on its own at the end is the restart, not a Z: no marker.
    let seen = await typedAndShown('hello friend  z');
    expect(
      seen.text === 'HELLO FRIEND  z' &&
        !seen.marker &&
        JSON.stringify(seen.commands) === JSON.stringify([{ line: 1, column: 15, letter: 'z', name: 'Restart' }]),
      `typed in small letters: ${JSON.stringify(seen)}`,
    );
    samePicture(
      await canvasPicture(page),
      lastFrame(recordedFrames(frames, ['--data', data, '--text', textFile('small.txt', 'HELLO FRIEND  z')])),
      `frame ${frames - 1} of the text typed in small letters`,
    );
    // The a of "have a nice day" is the pause, listed with its way back to A.
    await page.click('#zep-clear');
    seen = await typedAndShown('have a nice day');
    expect(
      seen.text === 'HAVE a NICE DAY' &&
        seen.marker &&
        JSON.stringify(seen.commands) === JSON.stringify([{ line: 1, column: 6, letter: 'a', name: 'Pause' }]),
      `a lone a: ${JSON.stringify(seen)}`,
    );
    // Marked where it stands: behind the field's sixth character of its first line.
    const mark = await textMarks(page);
    expect(
      mark.letters === 'a' && Math.abs(mark.column - 5) < 0.1 && Math.abs(mark.line) < 0.25,
      `the pause's mark: ${JSON.stringify(mark)}`,
    );
    const applied = await page.evaluate(() => zepEditor.applied);
    await page.click('#zep-text-commands .zep-capital');
    await waitFor(
      page,
      (before) => zepEditor.applied > before && zep.runs === zepEditor.applied + 1 && zep.testDone,
      applied,
    );
    seen = await page.evaluate(() => ({
      text: zepEditor.checked,
      commands: zepEditor.commands.length,
      marks: document.querySelectorAll('#zep-text-marks mark').length,
    }));
    expect(
      seen.text === 'HAVE A NICE DAY' && seen.commands === 0 && seen.marks === 0,
      `made an A: ${JSON.stringify(seen)}`,
    );
    samePicture(
      await canvasPicture(page),
      lastFrame(recordedFrames(frames, ['--data', data, '--text', textFile('nice.txt', 'HAVE A NICE DAYz')])),
      `frame ${frames - 1} of the text with its A`,
    );
    await closePage(page);
  });

  await check(
    'the longest text is shown as the recorder shows it, one byte more refused as zeptool refuses it',
    async () => {
      // A word at each end, spaces between and the z last.
      const longText = (length) => `HELLO${' '.repeat(length - 9)}BYEz`;
      const page = await openPage(`?test=1&frames=${frames}`);
      await testRunDone(page, 1);
      await openEditor(page);
      await page.uncheck('#zep-capitals');
      await page.fill('#zep-text', longText(32768));
      await waitFor(page, () => zepEditor.applied > 0 && zep.testDone && zep.runs === 2);
      const shown = await findings(page);
      expect(
        shown.list.length === 0 && shown.summary === 'The demo shows this text as written.',
        `the longest text: ${JSON.stringify(shown)}`,
      );
      samePicture(
        await canvasPicture(page),
        lastFrame(recordedFrames(frames, ['--data', data, '--text', textFile('longest.txt', longText(32768))])),
        `frame ${frames - 1} of the longest text`,
      );

      await page.fill('#zep-text', longText(32769));
      await waitFor(page, () => !zepEditor.shown);
      const over = textFile('over.txt', longText(32769));
      const native = run(zeptool, [
        'record',
        '--data',
        data,
        '--text',
        over,
        '--frames',
        '1',
        '-o',
        path.join(work, 'over.raw'),
      ]).stderr.toString();
      const words = native.slice(`zeptool: ${over}: `.length).trim();
      const got = await findings(page);
      expect(
        native.startsWith(`zeptool: ${over}: `) && got.summary === `Not shown yet: ${words}.`,
        `zeptool said ${native}, the page ${got.summary}`,
      );
      expect(got.items.includes(`line 1, column 32769: ${words}`), `findings: ${JSON.stringify(got.items)}`);
      expect((await page.evaluate(() => zep.runs)) === 2, 'a text too long was shown');
      await closePage(page);
    },
  );

  await check('damaged, too long and hostile links give their messages and are data only', async () => {
    const cut = link ? new URL(link).hash.replace(/&speed=.*/, '').slice(0, -6) : '#text=eJzzcPX';
    const cases = [
      {
        hash: '#text=AB$CD&speed=5',
        message: /^The link is damaged: its text has characters that base64url has not; the built-in text is shown\.$/,
      },
      {
        hash: `${cut}&speed=5`,
        message: /^The link is damaged: its text (does not unpack|is not whole) \(perhaps it was cut short/,
      },
      {
        hash: '#logo=A_B',
        message: /^The link is damaged: the logo word has '_', which the logo cannot draw/,
      },
      {
        hash: '#letters=eJxjFAQAABUAEw',
        message: /^The link is damaged: its letters are cut short/,
      },
      {
        hash: '#text=eJzzcPXx8VdQVgj3D_JxqQIAG0QD2g&speed=99',
        message: /^The link is damaged: its speed is not a whole number from 0 to 32/,
      },
    ];
    // 70 000 capitals pack into a short link but are too long for the demo.
    const tooLong = await (async () => {
      const page = await openPage('');
      const fragment = await page.evaluate(async () =>
        (await import('./zep-share.js')).shareFragment('A'.repeat(70000) + 'z', 5),
      );
      await closePage(page);
      return `#${fragment}`;
    })();
    cases.push({
      hash: tooLong,
      message: /^The link has a text too long for the demo \(70001 characters, at most 65536\)/,
    });
    for (const { hash, message } of cases) {
      const page = await openPage(`?test=1&frames=${frames}${hash}`);
      await testRunDone(page, 1);
      const seen = await page.evaluate(() => ({
        problem: zepEditor.linkProblem,
        shown: document.getElementById('zep-link-problem').textContent,
        fromLink: zepEditor.fromLink,
      }));
      expect(
        message.test(seen.problem) && seen.shown === seen.problem && !seen.fromLink,
        `for ${hash.slice(0, 40)}: ${JSON.stringify(seen)}`,
      );
      samePicture(
        await canvasPicture(page),
        lastFrame(recordedFrames(frames, ['--data', data])),
        `the built-in text after a damaged link (${hash.slice(0, 20)})`,
      );
      await closePage(page);
    }

    // Markup in a link's text stays text: no element, no script, no request.
    const maker = await openPage('');
    const hostile = await maker.evaluate(async () =>
      (await import('./zep-share.js')).shareFragment(
        '<img src="/x-probe.png" onerror="window.pwned=1"><script>window.pwned=2</script>z',
        5,
      ),
    );
    await closePage(maker);
    const page = await openPage(`?test=1&frames=50#${hostile}`);
    await testRunDone(page, 1);
    const seen = await page.evaluate(() => ({
      pwned: window.pwned,
      images: document.images.length,
      text: document.getElementById('zep-text').value,
      findings: zepEditor.findings.length,
    }));
    expect(seen.pwned === undefined && seen.images === 0, `the link's text became markup: ${JSON.stringify(seen)}`);
    expect(
      seen.text.startsWith('<img src=') && seen.findings > 0,
      `the text is not shown as text: ${JSON.stringify(seen)}`,
    );
    expect(!page.requests.some((url) => url.includes('x-probe')), 'the link made the page fetch');
    await closePage(page);
  });

  await check(`${EXPORT_FRAMES} frames to MP4 and WebM, as the native recorder makes them`, async () => {
    const native = recordedFrames(EXPORT_FRAMES, ['--data', data, '--text', typedFile]);
    const page = await openPage('');
    await openEditor(page);
    await typeText(page, TYPED, 'adz');
    await waitFor(page, () => zepEditor.applied > 0 && zep.running);
    for (const { kind, codec } of [
      { kind: 'mp4', codec: 'h264' },
      { kind: 'webm', codec: 'vp9' },
    ]) {
      const made = await exportFile(page, { kind, frames: EXPORT_FRAMES });
      expect(made.name === `happy-birthday-anna.${kind}`, `the file is named ${made.name}`);
      const stream = probe(made.file);
      expect(
        stream.codec_name === codec && stream.width === 640 && stream.height === 400,
        `${kind}: ${JSON.stringify(stream)}`,
      );
      expect(stream.display_aspect_ratio === '4:3', `${kind}: display aspect ${stream.display_aspect_ratio}`);
      expect(
        Math.abs(rate(stream.avg_frame_rate) - DEMO_FPS) < 0.01,
        `${kind}: ${stream.avg_frame_rate} frames a second`,
      );
      expect(Number(stream.nb_read_frames) === EXPORT_FRAMES, `${kind}: ${stream.nb_read_frames} frames`);
      const compared = await comparedPsnr(made.file, (index) =>
        indicesToRgb(native.subarray(index * PICTURE_BYTES, (index + 1) * PICTURE_BYTES)),
      );
      expect(compared.frames === EXPORT_FRAMES, `${kind}: ffmpeg decoded ${compared.frames} frames`);
      expect(compared.mean >= MIN_MEAN_PSNR_DB, `${kind}: mean PSNR ${compared.mean.toFixed(1)} dB`);
      const nativeFile = path.join(work, `native.${kind}`);
      const seconds = nativeSeconds([
        'record',
        '--frames',
        String(EXPORT_FRAMES),
        '--data',
        data,
        '--text',
        typedFile,
        '-o',
        nativeFile,
      ]);
      console.log(
        `  ${kind}: mean PSNR ${compared.mean.toFixed(1)} dB (lowest ${compared.lowest.toFixed(1)}); ` +
          `${Math.round(made.fps)} frames a second in the page, ` +
          `${Math.round(EXPORT_FRAMES / seconds)} in zeptool record`,
      );
    }
    // The demo runs on in the page after an export.
    await waitFor(page, () => zep.running && zep.frames > 5);
    await closePage(page);
  });

  await check('a 60 a second export shows the frames the native recorder shows at 60, dropped or blended', async () => {
    const demoFrames = 210;
    const page = await openPage('');
    await openEditor(page);
    await typeText(page, TYPED, 'adz');
    await waitFor(page, () => zepEditor.applied > 0 && zep.running);
    for (const resample of ['drop', 'blend']) {
      const made = await exportFile(page, {
        kind: 'webm',
        frames: demoFrames,
        rate: resample,
      });
      const nativeFile = path.join(work, `native60-${resample}.webm`);
      runOk(zeptool, [
        'record',
        '--frames',
        String(demoFrames),
        '--data',
        data,
        '--text',
        typedFile,
        '--fps',
        '60',
        '--resample',
        resample,
        '-o',
        nativeFile,
      ]);
      const nativeRgb = [];
      const nativeCount = await decodeFrames(nativeFile, (rgb) => nativeRgb.push(Buffer.from(rgb)));
      const stream = probe(made.file);
      expect(
        Number(stream.nb_read_frames) === nativeCount && made.frames === nativeCount,
        `${resample}: ${stream.nb_read_frames} frames in the page's file, ${nativeCount} in the native one`,
      );
      expect(
        Math.abs(rate(stream.avg_frame_rate) - 60) < 0.01,
        `${resample}: ${stream.avg_frame_rate} frames a second`,
      );
      const compared = await comparedPsnr(made.file, (index) => nativeRgb[index]);
      console.log(
        `  60 a second, ${resample}: mean PSNR ${compared.mean.toFixed(1)} dB ` +
          `(lowest ${compared.lowest.toFixed(1)}) against zeptool record --resample ${resample}`,
      );
      expect(compared.mean >= MIN_MEAN_PSNR_DB, `${resample}: mean PSNR ${compared.mean.toFixed(1)} dB`);
      // A frame shown in place of another, or mixed otherwise, falls far below this.
      expect(
        compared.lowest >= MIN_FRAME_PSNR_DB,
        `${resample}: lowest PSNR ${compared.lowest.toFixed(1)} dB against the native 60`,
      );
    }
    await closePage(page);
  });

  await check(
    "the module's frames of an export at 24, 60 and 100 a second are zeptool record's, byte for byte",
    async () => {
      // Taken as the module hands them to the encoder, so that the browser's
      // lossy encoder is no part of it; the native file is lossless RGB.
      const demoFrames = 150;
      const page = await openPage('');
      for (const fps of [24, 60, 100]) {
        for (const [resample, pacing] of [
          ['drop', 0],
          ['blend', 1],
        ]) {
          const inPage = await page.evaluate(
            async (run) => {
              const { dataDirectory, tools } = await import('./zep-page.js');
              /** @type {string[]} */
              const digests = [];
              await tools.exportRun({
                dataDirectory,
                text: null,
                frames: run.frames,
                keys: '',
                fps: run.fps,
                pacing: run.pacing,
                async frame(rgba) {
                  if (!rgba) return false;
                  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', rgba));
                  digests.push(Array.from(digest, (byte) => byte.toString(16).padStart(2, '0')).join(''));
                  return true;
                },
              });
              return digests;
            },
            { frames: demoFrames, fps, pacing },
          );
          const nativeFile = path.join(work, `native${fps}-${resample}.mkv`);
          runOk(zeptool, [
            'record',
            '--frames',
            String(demoFrames),
            '--data',
            data,
            '--fps',
            String(fps),
            '--resample',
            resample,
            '--scale',
            '1',
            '-o',
            nativeFile,
          ]);
          const decoded = run('ffmpeg', ['-v', 'error', '-i', nativeFile, '-f', 'rawvideo', '-pix_fmt', 'rgba', '-']);
          expect(decoded.status === 0, `ffmpeg: ${decoded.stderr.toString().trim()}`);
          const frameBytes = PICTURE_BYTES * 4;
          const native = [];
          for (let at = 0; at + frameBytes <= decoded.stdout.length; at += frameBytes) {
            native.push(
              crypto
                .createHash('sha256')
                .update(decoded.stdout.subarray(at, at + frameBytes))
                .digest('hex'),
            );
          }
          expect(
            inPage.length === native.length,
            `${fps} a second, ${resample}: ${inPage.length} frames in the page, ${native.length} in zeptool record's file`,
          );
          const differing = inPage.filter((digest, index) => digest !== native[index]).length;
          expect(
            differing === 0,
            `${fps} a second, ${resample}: ${differing} of ${inPage.length} frames differ from zeptool record's`,
          );
          console.log(`  ${fps} a second, ${resample}: ${inPage.length} frames, each zeptool record's`);
        }
      }
      await closePage(page);
    },
  );

  await check('Cancel ends an export with no file; the demo on the screen plays on throughout', async () => {
    const page = await openPage('');
    await openEditor(page);
    await typeText(page, TYPED, 'adz');
    await waitFor(page, () => zepEditor.applied > 0 && zep.running);
    const runs = await page.evaluate(() => zep.runs);
    let downloads = 0;
    page.on('download', () => ++downloads);
    await page.selectOption('#zep-export-kind', 'webm');
    await page.fill('#zep-export-frames', '700000');
    await page.click('#zep-export-start');
    // The progress line is written every tenth of a second or so.
    await waitFor(
      page,
      () => zepExport.running && document.getElementById('zep-export-status').textContent.startsWith('Frame '),
    );
    const shown = await page.evaluate(() => ({
      bar: !document.getElementById('zep-export-progress').hidden,
      status: document.getElementById('zep-export-status').textContent,
    }));
    // The export has a demo of its own: the screen's goes on being shown,
    // the same run, while the export's frames go on coming.
    const exporting = await page.evaluate(() => ({
      frames: zep.frames,
      presents: zep.presents,
      status: document.getElementById('zep-export-status').textContent,
    }));
    await waitFor(
      page,
      (before) =>
        zepExport.running &&
        zep.frames >= before.frames + 30 &&
        zep.presents >= before.presents + 20 &&
        document.getElementById('zep-export-status').textContent !== before.status,
      exporting,
    );
    expect((await page.evaluate(() => zep.runs)) === runs, 'the export started the demo on the screen again');
    await page.click('#zep-export-cancel');
    await waitFor(page, () => !zepExport.running);
    const after = await page.evaluate(() => ({
      status: document.getElementById('zep-export-status').textContent,
      error: zepExport.error,
      frames: zep.frames,
    }));
    expect(
      shown.bar && /^Frame \d+ of 700000 · \d+ frames a second · VP9$/.test(shown.status),
      `while exporting: ${JSON.stringify(shown)}`,
    );
    expect(after.status === 'Export cancelled.' && !after.error, `after Cancel: ${JSON.stringify(after)}`);
    await waitFor(page, (before) => zep.runs === before.runs && zep.running && zep.frames > before.frames + 5, {
      runs,
      frames: after.frames,
    });
    expect(downloads === 0, 'a cancelled export was saved');
    await closePage(page);
  });

  await check('an animated GIF as zeptool record writes one: its frames, delays, shape and bytes', async () => {
    const demoFrames = 141;
    const page = await openPage('');
    await openEditor(page);
    await typeText(page, TYPED, 'adz');
    await waitFor(page, () => zepEditor.applied > 0 && zep.running);
    const made = await exportFile(page, {
      kind: 'gif',
      frames: demoFrames,
      scale: '1x1',
    });
    expect(made.name === 'happy-birthday-anna.gif', `the file is named ${made.name}`);
    const nativeFile = path.join(work, 'native.gif');
    runOk(zeptool, [
      'record',
      '--frames',
      String(demoFrames),
      '--data',
      data,
      '--text',
      typedFile,
      '--scale',
      '1x1',
      '-o',
      nativeFile,
    ]);
    const frames = (file) => runOk('convert', [file, '-coalesce', 'rgb:-']).stdout;
    const delays = (file) => runOk('identify', ['-format', '%T,', file]).stdout.toString();
    const got = frames(made.file);
    expect(got.length === 71 * PICTURE_BYTES * 3, `the GIF has ${got.length / PICTURE_BYTES / 3} frames, not 71`);
    expect(got.equals(frames(nativeFile)), "the GIF's frames are not the native recorder's");
    expect(delays(made.file) === delays(nativeFile), `delays ${delays(made.file)}, natively ${delays(nativeFile)}`);
    // Changed rectangles, transparent colour and LZW alike: the same file.
    const [pageBytes, nativeBytes] = [fs.readFileSync(made.file), fs.readFileSync(nativeFile)];
    let differ = 0;
    while (differ < pageBytes.length && pageBytes[differ] === nativeBytes[differ]) ++differ;
    expect(
      pageBytes.equals(nativeBytes),
      `the page's GIF (${pageBytes.length} bytes) first differs from zeptool's (${nativeBytes.length}) at byte ${differ}`,
    );
    await closePage(page);
  });

  await check("a font source and four logo pictures are built by the data tools' code and shown", async () => {
    // The default font with its A upside down, and a logo resting on blue
    // with three red glint frames.
    const source = fs.readFileSync(new URL('../../data/font.zft', import.meta.url), 'utf8');
    const upsideDown = source.replace(
      /(glyph A\b[^\n]*\npoints )([^\n]*)/,
      (_, head, points) =>
        head +
        points
          .split(' ')
          .map((p) => {
            const [x, y] = p.split(',');
            return `${x},${-y}`;
          })
          .join(' '),
    );
    expect(upsideDown !== source, 'glyph A was not found in data/font.zft');
    const fontFile = textFile('upside-down.zft', upsideDown);
    const pictures = ['#0000AA', '#AA0000', '#AA0000', '#AA0000'].map((colour, frame) => {
      const file = path.join(work, `logo${frame}.png`);
      runOk('convert', ['-size', '320x200', `xc:${colour}`, file]);
      return file;
    });
    const own = path.join(work, 'own');
    runOk(zeptool, ['data', '-o', own]);
    runOk(zeptool, ['font', 'build', fontFile, '-o', path.join(own, 'ZEP.QX1')]);
    runOk(zeptool, ['logo', 'encode', ...pictures, '-o', own]);

    const page = await openPage(`?test=1&frames=${frames}`);
    await testRunDone(page, 1);
    await openEditor(page);
    await typeText(page, TYPED, 'adz');
    await waitFor(page, () => zep.runs === 2 && zep.testDone);
    await page.setInputFiles('#zep-assets-files', [fontFile, ...pictures.slice().reverse()]);
    await waitFor(page, () => zep.runs === 3 && zep.testDone);
    const built = await page.evaluate(() => zepAssets.built);
    expect(
      JSON.stringify(built) === JSON.stringify(['ZEP.QX1', 'ZEP.QX3', 'ZEP.QX4', 'ZEP.QX5', 'ZEP.QX6']),
      `built ${built}`,
    );
    samePicture(
      await canvasPicture(page),
      lastFrame(recordedFrames(frames, ['--data', own, '--text', typedFile])),
      `frame ${frames - 1} with the upside-down A and the blue logo`,
    );

    // What the tools refuse, they refuse here in their own words.
    const badFont = textFile('twice.zft', 'glyph A\nglyph A\n');
    const odd = path.join(work, 'odd.png');
    runOk('convert', ['-size', '320x200', 'xc:#123456', odd]);
    await page.setInputFiles('#zep-assets-files', [badFont]);
    await waitFor(page, () => zepAssets.messages.length === 1 && zepAssets.built.length === 0);
    await page.setInputFiles('#zep-assets-files', [odd, ...pictures.slice(1)]);
    await waitFor(page, () => zepAssets.messages.length === 1 && /odd/.test(zepAssets.messages[0]));
    const said = await page.evaluate(() => zepAssets.messages[0]);
    expect(
      said ===
        'odd.png: pixel (0,0) has the colour #123456, which is not in the 16-colour palette ' +
          '(“Closest colours” maps it)',
      `the page said: ${said}`,
    );
    await page.setInputFiles('#zep-assets-files', [badFont]);
    await waitFor(page, () => zepAssets.messages.length === 1 && /twice/.test(zepAssets.messages[0]));
    const fontSaid = await page.evaluate(() => zepAssets.messages[0]);
    expect(fontSaid === "twice.zft:2: glyph 'A' is defined twice (first at line 1)", `the page said: ${fontSaid}`);
    expect((await page.evaluate(() => zep.runs)) === 3, 'a refused file started the demo again');
    await closePage(page);
  });

  await check('the PNG of the screen and the data set zip', async () => {
    const page = await openPage(`?test=1&frames=${frames}`);
    await testRunDone(page, 1);
    await openEditor(page);
    await typeText(page, TYPED, 'adz');
    await waitFor(page, () => zepEditor.applied > 0 && zep.runs === 2 && zep.testDone);
    const png = await exportFile(page, { kind: 'png', scale: '3x3' });
    const header = fs.readFileSync(png.file);
    expect(
      png.name === 'happy-birthday-anna.png' && header.readUInt32BE(16) === 960 && header.readUInt32BE(20) === 600,
      `the PNG ${png.name} is ${header.readUInt32BE(16)}x${header.readUInt32BE(20)}`,
    );
    const pixels = runOk('convert', [png.file, '-sample', '320x200!', 'rgb:-']).stdout;
    const want = indicesToRgb(lastFrame(recordedFrames(frames, ['--data', data, '--text', typedFile])));
    expect(pixels.equals(want), 'the PNG is not the frame on the screen');

    const zip = await exportFile(page, { kind: 'zip' });
    const unpacked = path.join(work, 'unzipped');
    runOk('python3', [
      '-c',
      'import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); ' +
        'assert z.testzip() is None; z.extractall(sys.argv[2])',
      zip.file,
      unpacked,
    ]);
    const names = fs.readdirSync(unpacked).sort();
    expect(
      JSON.stringify(names) ===
        JSON.stringify(['README.TXT', 'SCROLL.TXT', 'ZEP.QX1', 'ZEP.QX2', 'ZEP.QX3', 'ZEP.QX4', 'ZEP.QX5', 'ZEP.QX6']),
      `the zip holds ${names}`,
    );
    expect(fs.readFileSync(path.join(unpacked, 'SCROLL.TXT')).equals(typedBytes), 'SCROLL.TXT is not the text');
    runOk(zeptool, ['check', unpacked]);
    samePicture(
      lastFrame(recordedFrames(frames, ['--data', unpacked, '--text', path.join(unpacked, 'SCROLL.TXT')])),
      await canvasPicture(page),
      'the unpacked data set and text',
    );
    await closePage(page);
  });
}

await runChecks(main, async () => {
  if (browser) await browser.close();
  if (server) server.child.kill();
  fs.rmSync(work, { recursive: true, force: true });
});
