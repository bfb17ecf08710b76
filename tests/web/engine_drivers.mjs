// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The three browser engines Debian has, each driven by the client that
// speaks its protocol, behind one small interface, so that the same checks
// run in each:
//   chromium  Debian's chromium, headless, by playwright-core (DevTools), with
//             its scrollbars shown as a desktop user has them
//   firefox   Debian's firefox-esr by puppeteer-core over WebDriver BiDi, in
//             a window on the X display the caller gives (DISPLAY)
//   webkit    WebKitGTK's MiniBrowser through WebKitWebDriver (W3C
//             WebDriver) by selenium-webdriver, on the same display
// No client downloads a browser. A tab offers: goto(url), evaluate(fn, arg)
// (fn may be async), resize(width, height) of the page's viewport in CSS
// px, click(selector), press(key) and type(selector, text) as real input,
// and close().
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import net from 'node:net';

const require = createRequire(import.meta.url);
const START_MS = 90_000;
const POLL_MS = 100;

export const ENGINES = ['chromium', 'firefox', 'webkit'];

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Waits until `probe()` gives something other than undefined, or throws
// `what` after `timeoutMs`.
export async function until(what, probe, timeoutMs) {
  const deadline = Date.now() + timeoutMs;
  let last;
  for (;;) {
    try {
      const value = await probe();
      if (value !== undefined && value !== false && value !== null) return value;
      last = value;
    } catch (error) {
      last = error.message;
    }
    if (Date.now() > deadline) throw new Error(`${what} (last seen: ${JSON.stringify(last)})`);
    await sleep(POLL_MS);
  }
}

// --- chromium -----------------------------------------------------------------

async function launchChromium() {
  const { chromium } = await import('playwright-core');
  const root = process.getuid?.() === 0;
  const browser = await chromium.launch({
    executablePath: process.env.ZEP_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    // Headless hides scrollbars unless told otherwise; a desktop's take room.
    ignoreDefaultArgs: ['--hide-scrollbars'],
    args: ['--disable-gpu', '--disable-dev-shm-usage', ...(root ? ['--no-sandbox'] : [])],
  });
  return {
    version: browser.version(),
    async open(width, height) {
      const context = await browser.newContext({ viewport: { width, height } });
      const page = await context.newPage();
      const errors = [];
      page.on('pageerror', (error) => errors.push(error.message));
      return {
        errors,
        goto: (url) => page.goto(url),
        evaluate: (fn, arg) => page.evaluate(fn, arg),
        resize: (w, h) => page.setViewportSize({ width: w, height: h }),
        click: (selector) => page.click(selector),
        press: (key) => page.keyboard.press(key),
        async type(selector, text) {
          await page.focus(selector);
          await page.keyboard.type(text);
        },
        close: () => context.close(),
      };
    },
    close: () => browser.close(),
  };
}

// --- firefox ------------------------------------------------------------------

async function launchFirefox() {
  const puppeteer = (await import('puppeteer-core')).default;
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: process.env.ZEP_FIREFOX || '/usr/bin/firefox-esr',
    headless: false,
    protocolTimeout: START_MS,
    extraPrefsFirefox: {
      // Classic scrollbars that take room, as on a desktop, not GTK's overlaid ones.
      'widget.gtk.overlay-scrollbars.enabled': false,
      // Downloads go nowhere without asking: the test takes the file from the page.
      'browser.download.always_ask_before_handling_new_types': false,
    },
  });
  return {
    version: await browser.version(),
    async open(width, height) {
      const page = await browser.newPage();
      const errors = [];
      page.on('pageerror', (error) => errors.push(error.message));
      await page.setViewport({ width, height });
      return {
        errors,
        goto: (url) => page.goto(url),
        evaluate: (fn, arg) => page.evaluate(fn, arg),
        resize: (w, h) => page.setViewport({ width: w, height: h }),
        click: (selector) => page.click(selector),
        press: (key) => page.keyboard.press(key),
        async type(selector, text) {
          await page.focus(selector);
          await page.keyboard.type(text);
        },
        close: () => page.close(),
      };
    },
    close: () => browser.close(),
  };
}

// --- webkit -------------------------------------------------------------------

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// WebKitWebDriver on a port of its own, once it answers.
async function startWebKitDriver() {
  for (let attempt = 0; attempt < 5; ++attempt) {
    const port = await freePort();
    const child = spawn(process.env.ZEP_WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver', [`--port=${port}`], {
      stdio: ['ignore', 'ignore', 'pipe'],
    });
    let ended = false;
    let errors = '';
    child.stderr.on('data', (chunk) => {
      errors += chunk;
    });
    child.on('exit', () => {
      ended = true;
    });
    const answered = await until(
      'WebKitWebDriver did not answer',
      async () => {
        if (ended) return 'ended';
        try {
          const response = await fetch(`http://127.0.0.1:${port}/status`);
          return response.ok ? 'up' : undefined;
        } catch {
          return undefined;
        }
      },
      START_MS,
    );
    if (answered === 'up') return { child, url: `http://127.0.0.1:${port}` };
    // Another program took the port first: the next one.
    if (attempt === 4) throw new Error(`WebKitWebDriver ended: ${errors.trim()}`);
  }
  throw new Error('WebKitWebDriver did not start');
}

async function launchWebKit() {
  const { Builder, By } = require('selenium-webdriver');
  const service = await startWebKitDriver();
  const capabilities = {
    browserName: 'MiniBrowser',
    'webkitgtk:browserOptions': {
      binary: process.env.ZEP_MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
      args: ['--automation'],
    },
  };
  let driver;
  try {
    driver = await new Builder().usingServer(service.url).withCapabilities(capabilities).build();
  } catch (error) {
    service.child.kill();
    throw error;
  }
  const evaluate = (fn, arg) => driver.executeScript(`return (${fn})(arguments[0]);`, arg ?? null);
  const caps = await driver.getCapabilities();
  // One window: its outer size is set so that the page's viewport is the
  // one asked for (MiniBrowser's own frame takes the rest).
  async function resize(width, height) {
    for (let round = 0; round < 5; ++round) {
      const inner = await evaluate(() => [innerWidth, innerHeight]);
      if (inner[0] === width && inner[1] === height) return;
      const rect = await driver.manage().window().getRect();
      await driver
        .manage()
        .window()
        .setRect({ x: 0, y: 0, width: rect.width + width - inner[0], height: rect.height + height - inner[1] });
      await until(
        `the window did not take the size ${width}x${height}`,
        async () => {
          const now = await evaluate(() => [innerWidth, innerHeight]);
          return now[0] !== inner[0] || now[1] !== inner[1] || (now[0] === width && now[1] === height) || undefined;
        },
        START_MS,
      );
    }
    const inner = await evaluate(() => [innerWidth, innerHeight]);
    if (inner[0] !== width || inner[1] !== height) throw new Error(`the viewport is ${inner}, not ${width}x${height}`);
  }
  const firstWindow = await driver.getWindowHandle();
  return {
    version: `${caps.get('browserName')} ${caps.get('browserVersion')}`,
    // Each page in a window of its own, as a new context is elsewhere, so
    // that nothing of the page before (its document, its navigations) is
    // what a script meets.
    async open(width, height) {
      await driver.switchTo().newWindow('window');
      const handle = await driver.getWindowHandle();
      let pendingSize = [width, height];
      const errors = [];
      return {
        errors,
        async goto(url) {
          await driver.get(url);
          if (pendingSize) {
            await resize(...pendingSize);
            pendingSize = null;
          }
        },
        evaluate,
        resize: (w, h) => resize(w, h),
        click: async (selector) => (await driver.findElement(By.css(selector))).click(),
        press: (key) =>
          driver
            .actions()
            .sendKeys(key === 'Escape' ? '\uE00C' : key)
            .perform(),
        async type(selector, text) {
          await (await driver.findElement(By.css(selector))).sendKeys(text);
        },
        async close() {
          await driver.switchTo().window(handle);
          await driver.close();
          await driver.switchTo().window(firstWindow);
        },
      };
    },
    async close() {
      try {
        await driver.quit();
      } finally {
        service.child.kill();
      }
    },
  };
}

export async function launchEngine(name) {
  if (name === 'chromium') return launchChromium();
  if (name === 'firefox') return launchFirefox();
  if (name === 'webkit') return launchWebKit();
  throw new Error(`no engine ${name}: one of ${ENGINES.join(', ')}`);
}
