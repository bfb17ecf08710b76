// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The web page in one browser engine as itself (engine_drivers.mjs: Chromium
// with its scrollbars shown, Firefox ESR over WebDriver BiDi, WebKitGTK
// through WebKitWebDriver), one browser start for all checks, the page
// served from 127.0.0.1 by a server of the test's own that can go away as
// a network does. It checks that
//   - the canvas, sampled at the centre of every source pixel, equals the
//     native recorder's frame for the same data, keys and frames;
//   - real key presses + and - change the speed and Esc ends the demo;
//   - a typed text's copied link, opened anew, gives the recorder's frames
//     for the same text and speed;
//   - 700 frames exported to MP4 and to WebM read back with ffprobe (codec,
//     640x400, 4:3, the demo's rate, every frame) and decode close to the
//     native frames (mean PSNR at least 40 dB), the encoder used shown;
//   - a second visit loads without the network, and a new build replaces
//     the kept one: each step waits for what it depends on (the worker
//     installed, activated and controlling, its cache the only one);
//   - at 1280x800, 1280x900, 1280x1024, 1366x768, 1440x900 and 1920x1080,
//     with the editor closed and open, every control lies inside the
//     viewport and is what a pointer hits at its centre and 3 px inside each
//     edge, the dock neither scrolls sideways nor lies over the editor's
//     panel; where the engine's scrollbars take room, they are shown.
// The exports' frames a second are printed as a measurement, never a bound.
//
// usage: node engine_test.mjs ENGINE ZEPTOOL SITE_DIR   (ENGINE: chromium, firefox or webkit)
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

import { ENGINES, launchEngine, until } from './engine_drivers.mjs';
import { comparedPsnr, indicesToRgb, probe, rate } from './video_support.mjs';
import {
  canvasPicture,
  check,
  DEMO_FPS,
  expect,
  PICTURE_BYTES,
  run,
  runChecks,
  samePicture,
  textMarks,
} from './web_support.mjs';

const [engineName, zeptool, siteDir] = process.argv.slice(2);
if (!ENGINES.includes(engineName) || !zeptool || !siteDir) {
  console.error(`usage: node engine_test.mjs ${ENGINES.join('|')} ZEPTOOL SITE_DIR`);
  process.exit(2);
}

const WAIT_MS = 120_000;
const EXPORT_WAIT_MS = 300_000;
const MIN_MEAN_PSNR_DB = 40;
const EXPORT_FRAMES = 700;
const LAYOUT_SIZES = [
  [1280, 800],
  [1280, 900],
  [1280, 1024],
  [1366, 768],
  [1440, 900],
  [1920, 1080],
];
// A pointer's hit this far inside a control's edges must land on it.
const EDGE_PX = 3;
const TYPES = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.mjs': 'text/javascript',
  '.css': 'text/css',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

const work = fs.mkdtempSync(path.join(os.tmpdir(), `zep-${engineName}-`));
let engine = null;
let server = null;
const results = {};

function zeptoolOk(...args) {
  const result = run(zeptool, args);
  if (result.status !== 0) throw new Error(`zeptool ${args.join(' ')}: ${result.stderr.toString().trim()}`);
  return result;
}

function recording(frames, options) {
  const out = path.join(work, 'recording.raw');
  zeptoolOk('record', '--frames', String(frames), ...options, '-o', out);
  const raw = fs.readFileSync(out);
  fs.rmSync(out);
  expect(raw.length === frames * PICTURE_BYTES, `the recording has ${raw.length} bytes`);
  return raw;
}
const lastFrame = (raw) => raw.subarray(raw.length - PICTURE_BYTES);

// The site from `directory`, every answer fresh (no validators, no-cache),
// or, while `offline` is set, no answer at all: the connection is cut as
// a lost network cuts it.
function startServer(directory) {
  const state = { offline: false, url: '' };
  const handler = (request, response) => {
    if (state.offline) {
      request.socket.destroy();
      return;
    }
    const name =
      decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname).replace(/^\/+/, '') || 'index.html';
    const file = path.join(directory, path.normalize(name));
    if (!file.startsWith(directory) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {
      'Content-Type': TYPES[path.extname(file)] ?? 'application/octet-stream',
      'Cache-Control': 'no-cache',
    });
    response.end(fs.readFileSync(file));
  };
  return new Promise((resolve) => {
    const listener = http.createServer(handler).listen(0, '127.0.0.1', () => {
      state.url = `http://127.0.0.1:${listener.address().port}/`;
      state.close = () =>
        new Promise((done) => {
          listener.closeAllConnections?.();
          listener.close(done);
        });
      resolve(state);
    });
  });
}

const waitFor = (tab, what, predicate, argument, timeoutMs = WAIT_MS) =>
  until(what, () => tab.evaluate(predicate, argument), timeoutMs);

async function openPage(query, width = 1280, height = 800) {
  const tab = await engine.open(width, height);
  await tab.goto(`${server.url}index.html${query}`);
  await waitFor(tab, 'the page did not start', () => window.zep && (zep.ready || zep.error) && window.zepEditor);
  const error = await tab.evaluate(() => zep.error);
  if (error) throw new Error(`the page did not start: ${error}`);
  return tab;
}

async function closePage(tab) {
  const errors = tab.errors.slice();
  await tab.close();
  expect(errors.length === 0, `errors on the page: ${errors.join('; ')}`);
}

const testRunDone = (tab, runs) =>
  waitFor(tab, `test run ${runs} did not end`, (count) => zep.runs === count && zep.testDone, runs);

async function openEditor(tab) {
  await waitFor(tab, 'the editor did not open', () => {
    if (!window.zepEditor) return false;
    if (!window.zepEditor.open) document.getElementById('zep-write').click();
    return window.zepEditor.open;
  });
}

// An export made with the editor's controls; the file's bytes from the page.
async function exportFile(tab, kind, frames) {
  await tab.evaluate(
    ([wanted, count]) => {
      const field = document.getElementById('zep-export-kind');
      field.value = wanted;
      field.dispatchEvent(new Event('change', { bubbles: true }));
      document.getElementById('zep-export-frames').value = String(count);
    },
    [kind, frames],
  );
  await tab.click('#zep-export-start');
  await waitFor(
    tab,
    `the ${kind} export did not end`,
    () => !window.zepExport.running && (window.zepExport.blob !== null || window.zepExport.error !== ''),
    null,
    EXPORT_WAIT_MS,
  ).catch(async (error) => {
    const status = await tab.evaluate(() => document.getElementById('zep-export-status').textContent);
    throw new Error(`${error.message}; the page says: ${status}`);
  });
  const made = await tab.evaluate(async () => {
    const blob = window.zepExport.blob;
    const data = blob
      ? await new Promise((resolve) => {
          const reader = new FileReader();
          reader.onload = () => resolve(reader.result.slice(reader.result.indexOf(',') + 1));
          reader.readAsDataURL(blob);
        })
      : '';
    return {
      error: window.zepExport.error,
      fps: window.zepExport.fps,
      encoder: window.zepExport.encoder,
      name: window.zepExport.fileName,
      data,
      status: document.getElementById('zep-export-status').textContent,
    };
  });
  expect(!made.error, `the ${kind} export failed: ${made.error}`);
  const file = path.join(work, made.name);
  fs.writeFileSync(file, Buffer.from(made.data, 'base64'));
  return { ...made, file };
}

// What a visitor's pointer meets of every control at one size: each
// control scrolled into view where its own container scrolls, then hit at
// its centre and 3 px inside each edge.
const layoutProblems = (tab, edge) =>
  tab.evaluate((edgePx) => {
    const problems = [];
    const app = document.getElementById('app');
    const dock = document.getElementById('dock');
    const panel = document.getElementById('zep-panel');
    const viewWidth = document.documentElement.clientWidth;
    const viewHeight = document.documentElement.clientHeight;
    const shown = (element) =>
      element.getClientRects().length > 0 && getComputedStyle(element).visibility === 'visible';
    if (dock.scrollWidth > dock.clientWidth + 1) {
      problems.push(`the dock scrolls sideways (${dock.scrollWidth} > ${dock.clientWidth})`);
    }
    if (shown(panel) && shown(dock)) {
      const a = dock.getBoundingClientRect();
      const b = panel.getBoundingClientRect();
      const across = Math.min(a.right, b.right) - Math.max(a.left, b.left);
      const down = Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top);
      if (across > 0 && down > 0) {
        problems.push(`the dock lies over the panel (${Math.round(across)}x${Math.round(down)} px)`);
      }
    }
    const controls = Array.from(app.querySelectorAll('button, select, input, textarea, a[href]')).filter(shown);
    for (const control of controls) {
      const name = `#${control.id || control.className || control.tagName}`;
      control.scrollIntoView({ block: 'nearest', inline: 'nearest' });
      // Shown as a pointer or the keyboard's focus would show it (the overlaid
      // dock): the pointer's wake too, as WebKitGTK matches :focus-within
      // only while its window has the focus, and the dock sleeps again
      // after a while without one, which a loaded machine can outlast.
      document.dispatchEvent(new PointerEvent('pointermove', { bubbles: true }));
      control.focus({ preventScroll: true });
      if (app.scrollTop !== 0 || app.scrollLeft !== 0) {
        problems.push(`${name} is only reached by scrolling the page's frame`);
        app.scrollTop = 0;
        app.scrollLeft = 0;
        continue;
      }
      const box = control.getBoundingClientRect();
      if (box.left < -0.5 || box.top < -0.5 || box.right > viewWidth + 0.5 || box.bottom > viewHeight + 0.5) {
        problems.push(
          `${name} is not inside the ${viewWidth}x${viewHeight} viewport: ` +
            `${Math.round(box.left)},${Math.round(box.top)} to ${Math.round(box.right)},${Math.round(box.bottom)}`,
        );
        continue;
      }
      const x = (box.left + box.right) / 2;
      const y = (box.top + box.bottom) / 2;
      const points = [
        ['centre', x, y],
        ['left edge', box.left + edgePx, y],
        ['right edge', box.right - edgePx, y],
        ['top edge', x, box.top + edgePx],
        ['bottom edge', x, box.bottom - edgePx],
      ];
      for (const [where, px, py] of points) {
        const hit = document.elementFromPoint(px, py);
        if (!(hit && (hit === control || control.contains(hit)))) {
          problems.push(`${name} at its ${where} is covered by ${hit ? `#${hit.id || hit.tagName}` : 'nothing'}`);
          break;
        }
      }
    }
    document.activeElement?.blur();
    const scrollbar =
      dock.scrollHeight > dock.clientHeight
        ? dock.offsetWidth -
          dock.clientWidth -
          parseFloat(getComputedStyle(dock).borderLeftWidth) -
          parseFloat(getComputedStyle(dock).borderRightWidth)
        : -1;
    return { problems, controls: controls.length, layout: zep.layout, scrollbar };
  }, edge);

async function main() {
  expect(fs.existsSync(path.join(siteDir, 'index.html')), `${siteDir} holds no web page`);
  const data = path.join(work, 'data');
  zeptoolOk('data', '-o', data);
  server = await startServer(path.resolve(siteDir));
  engine = await launchEngine(engineName);
  console.log(`  ${engineName}: ${engine.version}`);

  await check(`${engineName}: the canvas shows the recorder's frame, keys from the address`, async () => {
    const frames = 700;
    const keys = '40:+,41:+,300:-,301:-,302:-,303:-';
    const tab = await openPage(`?test=1&frames=${frames}&keys=${keys}`);
    await testRunDone(tab, 1);
    samePicture(
      await canvasPicture(tab),
      lastFrame(recording(frames, ['--data', data, '--keys', keys])),
      `frame ${frames - 1} with keys '${keys}'`,
    );
    await closePage(tab);
    results.frames = 'exact';
  });

  await check(`${engineName}: + and - pressed change the speed, Esc ends the demo`, async () => {
    const tab = await openPage('');
    await waitFor(tab, 'the demo did not run', () => zep.running && zep.frames > 10);
    await tab.click('#screen');
    for (const [key, speed] of [
      ['+', 6],
      ['+', 7],
      ['-', 6],
    ]) {
      await tab.press(key);
      await waitFor(tab, `${key} did not make speed ${speed}`, (wanted) => zep.speed === wanted, speed);
    }
    await tab.press('Escape');
    await waitFor(tab, 'Esc did not end the demo', () => zep.ended && zep.exitStatus === 0);
    await closePage(tab);
  });

  await check(`${engineName}: a typed text's link opens the same scroller at its speed`, async () => {
    const text = 'ZEP IN EVERY BROWSER';
    const frames = 400;
    const tab = await openPage('');
    await openEditor(tab);
    // Typed in small letters, capitals as you type make it the capitals (the
    // z of "zep" a capital once the e follows it); the restart from its button.
    await tab.type('#zep-text', text.toLowerCase());
    await tab.click('.zep-command[data-letter="z"]');
    await waitFor(tab, 'the text was not taken', () => window.zepEditor.applied > 0 && zep.running && zep.frames > 10);
    const typed = await tab.evaluate(() => document.getElementById('zep-text').value);
    expect(typed === `${text}z`, `the editor holds '${typed}'`);
    // The restart marked behind the field, where the field shows it.
    const mark = await textMarks(tab);
    expect(
      mark.letters === 'z' && Math.abs(mark.column - text.length) < 0.2 && Math.abs(mark.line) < 0.25,
      `the restart's mark: ${JSON.stringify(mark)}`,
    );
    await tab.click('#screen');
    await tab.press('+');
    await waitFor(tab, '+ did not make speed 6', () => zep.speed === 6);
    await tab.click('#zep-copy');
    const link = await waitFor(tab, 'no link', () => window.zepEditor.link || undefined);
    expect(/#text=[A-Za-z0-9_-]+&speed=6$/.test(link), `the link is ${link}`);
    await closePage(tab);
    const opened = new URL(link);
    opened.search = `?test=1&frames=${frames}`;
    const again = await engine.open(1280, 800);
    await again.goto(opened.href);
    await testRunDone(again, 1);
    const textFile = path.join(work, 'typed.txt');
    fs.writeFileSync(textFile, `${text}z`);
    samePicture(
      await canvasPicture(again),
      lastFrame(recording(frames, ['--data', data, '--text', textFile, '--keys', '0:+'])),
      `frame ${frames - 1} of the link's text at speed 6`,
    );
    await closePage(again);
  });

  await check(
    `${engineName}: ${EXPORT_FRAMES} frames to MP4 and WebM, read back and decoded close to the recorder's`,
    async () => {
      const native = recording(EXPORT_FRAMES, ['--data', data]);
      const tab = await openPage('');
      await openEditor(tab);
      for (const { kind, codecs } of [
        { kind: 'mp4', codecs: ['h264'] },
        { kind: 'webm', codecs: ['vp9', 'vp8'] },
      ]) {
        const made = await exportFile(tab, kind, EXPORT_FRAMES);
        const stream = probe(made.file);
        expect(
          codecs.includes(stream.codec_name) && stream.width === 640 && stream.height === 400,
          `${kind}: ${JSON.stringify(stream)}`,
        );
        expect(
          made.encoder.toLowerCase().startsWith(stream.codec_name.replace('h264', 'h.264')) &&
            made.status.includes(made.encoder),
          `${kind}: the page says ${made.status} for ${stream.codec_name}`,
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
        console.log(
          `  ${kind}: ${made.encoder}, mean PSNR ${compared.mean.toFixed(1)} dB ` +
            `(lowest ${compared.lowest.toFixed(1)}), ${Math.round(made.fps)} frames a second`,
        );
        results[kind] = `${stream.codec_name} ${compared.mean.toFixed(1)} dB, ${Math.round(made.fps)} fps`;
        expect(compared.mean >= MIN_MEAN_PSNR_DB, `${kind}: mean PSNR ${compared.mean.toFixed(1)} dB`);
      }
      await closePage(tab);
    },
  );

  await check(`${engineName}: offline, a second visit loads, and a new build replaces the kept one`, async () => {
    const site = path.join(work, 'site');
    fs.cpSync(siteDir, site, { recursive: true });
    const own = await startServer(site);
    const tab = await engine.open(1280, 800);
    // The worker of the build being served: installed, active, in
    // control of the page, and its cache the only one kept.
    const settled = (cacheName) =>
      waitFor(
        tab,
        `the worker with cache ${cacheName} did not take over`,
        async (name) => {
          const registration = await navigator.serviceWorker.getRegistration();
          const worker = registration?.active;
          // The registration's active worker, none behind it. (Its state is not
          // asked: WebKit's object for it can keep saying "installing" after it
          // took over; the cache left alone is what its activation did.)
          if (!worker || registration.installing || registration.waiting) return undefined;
          if (navigator.serviceWorker.controller?.scriptURL !== worker.scriptURL) return undefined;
          const names = (await caches.keys()).filter((n) => n.startsWith('zep-'));
          return names.length === 1 && (name === '' || names[0] === name) ? names[0] : undefined;
        },
        cacheName,
      ).catch(async (error) => {
        const seen = await tab.evaluate(async () => {
          const registration = await navigator.serviceWorker.getRegistration();
          return {
            active: registration?.active?.state ?? null,
            installing: Boolean(registration?.installing),
            waiting: Boolean(registration?.waiting),
            controller: navigator.serviceWorker.controller?.scriptURL ?? null,
            caches: await caches.keys(),
          };
        });
        throw new Error(`${error.message}: ${JSON.stringify(seen)}`);
      });
    const loaded = () => waitFor(tab, 'the page did not load', () => window.zep && zep.ready && zep.frames > 10);
    try {
      await tab.goto(`${own.url}index.html`);
      await loaded();
      // A first visit installs the worker; it takes the page over at once.
      const firstCache = await settled('');
      own.offline = true;
      await tab.goto(`${own.url}index.html?again`);
      await loaded();
      own.offline = false;
      // The next build: another page and another worker.
      const index = path.join(site, 'index.html');
      fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<h1>zep</h1>', '<h1>zep, built again</h1>'));
      const newCache = 'zep-0123456789abcdef';
      const worker = path.join(site, 'sw.js');
      fs.writeFileSync(
        worker,
        fs.readFileSync(worker, 'utf8').replace(/const CACHE = 'zep-[0-9a-f]+'/, `const CACHE = '${newCache}'`),
      );
      expect(firstCache !== newCache, `the first build's cache is ${firstCache}`);
      await tab.goto(`${own.url}index.html`);
      await loaded();
      expect(
        (await tab.evaluate(() => document.querySelector('h1').textContent)) === 'zep, built again',
        'the visit with the network did not get the new build',
      );
      await settled(newCache);
      own.offline = true;
      await tab.goto(`${own.url}index.html?offline`);
      await loaded();
      expect(
        (await tab.evaluate(() => document.querySelector('h1').textContent)) === 'zep, built again',
        `offline, the old build came back (its cache was ${firstCache})`,
      );
      results.offline = 'yes';
    } finally {
      own.offline = false;
      await tab
        .evaluate(async () => {
          for (const registration of await navigator.serviceWorker.getRegistrations()) await registration.unregister();
        })
        .catch(() => {});
      await tab.close();
      await own.close();
    }
  });

  await check(
    `${engineName}: every control inside the viewport and hit where it is, the editor open and closed`,
    async () => {
      const problems = [];
      let scrollbars = -1;
      const tab = await openPage('', ...LAYOUT_SIZES[0]);
      for (const [width, height] of LAYOUT_SIZES) {
        await tab.resize(width, height);
        for (const open of [false, true]) {
          await tab.evaluate((wanted) => {
            if (window.zepEditor.open !== wanted) document.getElementById('zep-write').click();
          }, open);
          await waitFor(
            tab,
            'the layout did not settle',
            (wanted) =>
              new Promise((resolve) => {
                requestAnimationFrame(() =>
                  requestAnimationFrame(() => resolve(window.zepEditor.open === wanted && zep.layout !== '')),
                );
              }),
            open,
          );
          const seen = await layoutProblems(tab, EDGE_PX);
          scrollbars = Math.max(scrollbars, seen.scrollbar);
          const what = `${width}x${height} (${seen.layout}), editor ${open ? 'open' : 'closed'}`;
          expect(seen.controls > 5, `${what}: only ${seen.controls} controls`);
          for (const problem of seen.problems) problems.push(`${what}: ${problem}`);
        }
      }
      await closePage(tab);
      console.log(`  scrollbars take ${scrollbars < 0 ? 'no dock that scrolls' : `${scrollbars} px`}`);
      // Chromium and Firefox are run with classic scrollbars; WebKitGTK's are overlaid.
      if (engineName !== 'webkit') expect(scrollbars > 0, `the dock's scrollbar takes ${scrollbars} px: not shown`);
      results.layout =
        problems.length === 0 ? `holds (scrollbar ${Math.max(scrollbars, 0)} px)` : `${problems.length} problems`;
      expect(problems.length === 0, problems.join('; '));
    },
  );
}

await runChecks(main, async () => {
  console.log(
    `  ${engineName} | frames ${results.frames ?? '-'} | MP4 ${results.mp4 ?? '-'} | ` +
      `WebM ${results.webm ?? '-'} | offline ${results.offline ?? '-'} | layout ${results.layout ?? '-'}`,
  );
  if (engine) await engine.close().catch(() => {});
  if (server) await server.close();
  fs.rmSync(work, { recursive: true, force: true });
});
