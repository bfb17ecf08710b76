// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// How fast the page's module runs the demo unpaced, next to the native
// headless frame: the built module (build-web/site/zep.js and zep.wasm) is
// loaded under node with a page that never waits, runs the built-in data set
// to frame N - 1 as the page's test entry does, and prints frames a second.
// Given zep_bench, the native rate comes from its BM_DemoFrame (one headless
// frame) in the same run, and the ratio of the two is printed. It also
// makes a second instance of the module, as the page makes one for its
// exports (web/page/zep-export-module.js), and prints the time that takes
// and the memory each instance holds after its run. Measures; passes or
// fails nothing.
//   node bench/page_speed.mjs [SITE_DIR [FRAMES [ZEP_BENCH]]]
import { spawnSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const siteDir = path.resolve(process.argv[2] ?? path.join(here, '..', 'build-web', 'site'));
const frames = Number(process.argv[3] ?? 20000);
const zepBench = process.argv[4] ?? path.join(here, '..', 'build', 'zep_bench');
// The runs of the module; the best counts, as the least disturbed.
const MODULE_RUNS = 5;

function fail(message) {
  console.error(`page_speed: ${message}`);
  process.exit(2);
}

if (!existsSync(path.join(siteDir, 'zep.js'))) fail(`no built page in ${siteDir} (./build.sh web first)`);
if (!Number.isInteger(frames) || frames < 1) fail(`FRAMES must be a whole number above 0, not ${process.argv[3]}`);

// The page's side of the module's calls, for an unpaced run that nobody
// watches: no refresh to wait for, no keys, no commands, pictures dropped.
const page = {
  nextRefresh: async () => performance.now(),
  takeTurn: async () => {},
  wasHidden: () => false,
  stopRequested: () => false,
  takeKey: () => -1,
  takeCommand: () => -1,
  pauseChanged: () => {},
  present: () => {},
  frameShown: () => {},
  consoleOutput: () => {},
  videoModeRestored: () => {},
};

const createZepModule = createRequire(import.meta.url)(path.join(siteDir, 'zep.js'));
const wasmBinary = readFileSync(path.join(siteDir, 'zep.wasm'));

async function madeModule() {
  const module = await createZepModule({ wasmBinary, page, print: () => {}, printErr: (line) => console.error(line) });
  if (module.ccall('zep_web_write_builtin_data', 'number', ['string'], ['/data']) !== 0) {
    fail('the module could not write its built-in data set');
  }
  return module;
}

// Frames a second of `module` running `frames` frames unpaced.
async function runRate(module, frames) {
  const run = module.ccall('zep_web_run_make', 'number', ['string', 'string', 'string', 'number', 'string'], [
    '/data',
    '',
    '',
    frames,
    '',
  ]);
  if (run === 0) fail('the module refused the run');
  const start = performance.now();
  const status = await module.ccall('zep_web_run', 'number', ['number'], [run], { async: true });
  const seconds = (performance.now() - start) / 1000;
  module.ccall('zep_web_run_free', null, ['number'], [run]);
  if (status !== -1) fail(`the run ended with ${status} before frame ${frames - 1}`);
  return frames / seconds;
}

async function moduleRate() {
  const module = await madeModule();
  let best = 0;
  for (let run = 0; run < MODULE_RUNS; ++run) best = Math.max(best, await runRate(module, frames));
  return { best, module };
}

// Frames a second of zep_bench's BM_DemoFrame, or null without zep_bench.
function nativeRate() {
  if (!existsSync(zepBench)) return null;
  const result = spawnSync(zepBench, ['--benchmark_filter=^BM_DemoFrame$', '--benchmark_format=json',
                                      '--benchmark_repetitions=3'], { encoding: 'utf8' });
  if (result.status !== 0) fail(`${zepBench} failed: ${result.stderr}`);
  const runs = JSON.parse(result.stdout).benchmarks.filter((b) => b.run_type === 'iteration');
  const seconds = Math.min(...runs.map((b) => b.real_time * { ns: 1e-9, us: 1e-6, ms: 1e-3 }[b.time_unit]));
  return 1 / seconds;
}

const { best: pageFps, module: first } = await moduleRate();
console.log(`page module, unpaced: ${Math.round(pageFps)} frames a second (${frames} frames, best of ${MODULE_RUNS})`);
const madeAt = performance.now();
const second = await madeModule();
const makingMs = performance.now() - madeAt;
await runRate(second, Math.min(frames, 2100));
const mib = (module) => (module.HEAPU8.length / (1 << 20)).toFixed(0);
console.log(
  `second instance (the exports'): made in ${makingMs.toFixed(0)} ms; ` +
    `memory ${mib(second)} MiB after a 2100-frame run, the first's ${mib(first)} MiB`,
);
const nativeFps = nativeRate();
if (nativeFps === null) {
  console.log(`native: no zep_bench at ${zepBench} (cmake --preset bench to build it)`);
} else {
  console.log(`native headless (BM_DemoFrame): ${Math.round(nativeFps)} frames a second`);
  console.log(`page / native: ${(pageFps / nativeFps).toFixed(2)}`);
}
