// zep's web page: runs the demo's module (zep.js, zep.wasm), shows its
// frames on the canvas, hands it the viewer's keys, paces it to the page's
// refreshes and takes the viewer's own data files.
//
// The module calls back through `Module.page` (src/web/browser_page.cpp):
// it waits for refreshes and turns, takes keys, presents pictures and writes
// its console. Everything the page knows is in `window.zep`, which the
// browser test reads.
//
// The test entry: index.html?test=1&frames=N[&keys=40:+,300:esc]
// runs the demo unpaced on its virtual clock to frame N - 1 and shows that
// frame, exactly as `zeptool record --frames N --keys ...` records it.
'use strict';

(() => {
  const PICTURE_WIDTH = 320;
  const PICTURE_HEIGHT = 200;
  // The demo's screen is 4:3: each pixel 1.2 times as tall as it is wide.
  const PIXEL_ASPECT = (3 / 4) * (PICTURE_WIDTH / PICTURE_HEIGHT);
  // Whole factors within this of 4:3 are taken before square pixels.
  const ASPECT_TOLERANCE = 0.12;
  const DATA_DIR = '/zep/data';
  const TEXT_DIR = '/zep/text';
  const DATA_FILE_NAMES = ['ZEP.QX1', 'ZEP.QX2', 'ZEP.QX3', 'ZEP.QX4', 'ZEP.QX5', 'ZEP.QX6'];
  const DATA_FILE_PATTERN = /^zep\.qx([1-6])$/i;
  // No data file or scroll text of the demo comes near this size.
  const MAX_FILE_BYTES = 1 << 20;
  const MAX_CONSOLE_CHARS = 4096;
  const MAX_PENDING_KEYS = 64;
  // zep_web_run's results besides the demo's own exit status.
  const RUN_STOPPED = -1;
  const RUN_REFUSED = -2;
  // The status line is rewritten every so many refreshes.
  const STATUS_REFRESHES = 10;

  const $ = (id) => document.getElementById(id);
  const stage = $('stage');
  const canvas = $('screen');
  const context = canvas.getContext('2d');
  const statusLine = $('status');

  const params = new URLSearchParams(location.search);
  const testEntry = params.get('test') === '1';
  const testFrames = testEntry ? Number(params.get('frames') ?? '1') : 0;
  const testKeys = testEntry ? (params.get('keys') ?? '') : '';
  // The key script of each run: the test entry's, and the editor's (its speed).
  let editorKeys = '';

  // What the page knows, for the viewer's status line and for tests.
  const state = {
    ready: false,
    running: false,
    runs: 0,           // runs started
    frames: 0,         // frames the machine handed over in this run
    speed: 0,          // the scroll speed after the last frame
    presents: 0,       // pictures put on the canvas in this run
    refreshes: 0,      // the page's refreshes since it loaded
    ended: false,      // the demo ended by itself (Esc, a missing file)
    exitStatus: null,  // its exit status then
    console: '',       // what the demo wrote to its console in this run
    textMode: false,   // the demo gave the screen back to the text mode
    testDone: false,   // the test entry reached its last frame
    unpacedFps: 0,     // frames a second of the test run
    runStartMs: 0,
    messages: [],      // the lines shown about the viewer's files
    scale: null,       // the whole factors of the picture on the screen
    error: '',
  };
  window.zep = state;

  let module = null;
  let keyWords = null;
  const pendingKeys = [];
  let refreshWaiter = null;
  let hiddenSinceRefresh = false;
  let stopRequested = false;
  let currentRun = null;
  const turnWaiters = [];
  const turnChannel = new MessageChannel();
  turnChannel.port1.onmessage = () => {
    const resolve = turnWaiters.shift();
    if (resolve) resolve();
  };

  // The viewer's files: data files by index (bytes null when the file could
  // not be taken in, which leaves it missing), and one scroll text.
  const userData = new Map();
  let userText = null;

  // --- The module's page link ----------------------------------------------

  const pageLink = {
    nextRefresh() {
      return new Promise((resolve) => {
        if (stopRequested) {
          resolve(performance.now());
        } else {
          refreshWaiter = resolve;
        }
      });
    },
    takeTurn() {
      return new Promise((resolve) => {
        turnWaiters.push(resolve);
        turnChannel.port2.postMessage(null);
      });
    },
    wasHidden() {
      const was = hiddenSinceRefresh;
      hiddenSinceRefresh = false;
      return was;
    },
    stopRequested() {
      return stopRequested;
    },
    takeKey() {
      return pendingKeys.length > 0 ? pendingKeys.shift() : -1;
    },
    present(rgba) {
      const pixels = new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length);
      context.putImageData(new ImageData(pixels, PICTURE_WIDTH, PICTURE_HEIGHT), 0, 0);
      state.textMode = false;
      ++state.presents;
    },
    frameShown(frames, speed) {
      state.frames = frames;
      state.speed = speed;
    },
    consoleOutput(text) {
      state.console = (state.console + text).slice(-MAX_CONSOLE_CHARS);
    },
    videoModeRestored() {
      // Back in the text mode: the picture is gone, as on the PC.
      context.fillStyle = '#000';
      context.fillRect(0, 0, PICTURE_WIDTH, PICTURE_HEIGHT);
      state.textMode = true;
    },
  };

  function onAnimationFrame(timestamp) {
    requestAnimationFrame(onAnimationFrame);
    ++state.refreshes;
    // A hidden page stops the demo's clock, even where the browser goes on
    // refreshing it.
    if (document.hidden) {
      hiddenSinceRefresh = true;
      return;
    }
    if (state.refreshes % STATUS_REFRESHES === 0) showStatus();
    if (refreshWaiter) {
      const resolve = refreshWaiter;
      refreshWaiter = null;
      resolve(timestamp);
    }
  }

  document.addEventListener('visibilitychange', () => {
    if (document.hidden) hiddenSinceRefresh = true;
  });

  // --- The picture's size ----------------------------------------------------

  // Whole factors (a across, b down, in device pixels) for the largest
  // picture that fits: within ASPECT_TOLERANCE of 4:3 if any, else with
  // square pixels; null when even one device pixel a pixel does not fit.
  function pictureFactors(deviceWidth, deviceHeight) {
    const maxAcross = Math.floor(deviceWidth / PICTURE_WIDTH);
    const maxDown = Math.floor(deviceHeight / PICTURE_HEIGHT);
    let best = null;
    for (let down = 1; down <= maxDown; ++down) {
      for (let across = 1; across <= maxAcross; ++across) {
        const error = Math.abs(down / across / PIXEL_ASPECT - 1);
        if (error > ASPECT_TOLERANCE) continue;
        const area = across * down;
        if (!best || area > best.area || (area === best.area && error < best.error)) {
          best = { across, down, area, error };
        }
      }
    }
    if (best) return best;
    const square = Math.min(maxAcross, maxDown);
    return square >= 1 ? { across: square, down: square } : null;
  }

  function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    const box = stage.getBoundingClientRect();
    const factors = pictureFactors(Math.floor(box.width * ratio), Math.floor(box.height * ratio));
    let width;
    let height;
    if (factors) {
      width = (PICTURE_WIDTH * factors.across) / ratio;
      height = (PICTURE_HEIGHT * factors.down) / ratio;
      state.scale = { across: factors.across, down: factors.down, ratio };
    } else {
      const shrink = Math.min(box.width / PICTURE_WIDTH, box.height / (PICTURE_HEIGHT * PIXEL_ASPECT));
      width = PICTURE_WIDTH * shrink;
      height = PICTURE_HEIGHT * PIXEL_ASPECT * shrink;
      state.scale = null;
    }
    canvas.style.width = `${width}px`;
    canvas.style.height = `${height}px`;
  }

  new ResizeObserver(fitCanvas).observe(stage);
  window.addEventListener('resize', fitCanvas);
  // A change of the device pixel ratio (zoom, another screen) alone.
  function watchPixelRatio() {
    const query = matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
    query.addEventListener('change', () => {
      fitCanvas();
      watchPixelRatio();
    }, { once: true });
  }
  watchPixelRatio();

  // --- Keys and controls ------------------------------------------------------

  function keyWordFor(event) {
    if (event.code === 'NumpadAdd') return keyWords.keypadPlus;
    if (event.code === 'NumpadSubtract') return keyWords.keypadMinus;
    if (event.key === 'Escape') return keyWords.esc;
    if (event.key === '+') return keyWords.plus;
    if (event.key === '-') return keyWords.minus;
    return null;
  }

  document.addEventListener('keydown', (event) => {
    // Ctrl/Alt/Meta with + and - are the browser's zoom and the like.
    if (!keyWords || event.ctrlKey || event.altKey || event.metaKey) return;
    const word = keyWordFor(event);
    if (word === null) return;
    event.preventDefault();
    if (state.running && pendingKeys.length < MAX_PENDING_KEYS) pendingKeys.push(word);
  });

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen().catch((error) => {
        showMessages([{ text: `Fullscreen is not available here: ${error.message}`, kind: 'problem' }]);
      });
    }
  }
  $('fullscreen').addEventListener('click', toggleFullscreen);
  canvas.addEventListener('dblclick', toggleFullscreen);

  $('choose').addEventListener('click', () => $('files').click());
  $('files').addEventListener('change', (event) => {
    const files = Array.from(event.target.files);
    event.target.value = '';
    takeFiles(files);
  });
  $('builtin').addEventListener('click', useBuiltinData);
  $('notice-builtin').addEventListener('click', useBuiltinData);
  $('restart').addEventListener('click', () => startRun([]));
  $('dismiss').addEventListener('click', () => {
    $('messages').hidden = true;
  });

  // Files dropped anywhere on the page.
  let dragDepth = 0;
  document.addEventListener('dragenter', (event) => {
    if (!event.dataTransfer || !Array.from(event.dataTransfer.types).includes('Files')) return;
    ++dragDepth;
    $('drop-hint').hidden = false;
  });
  document.addEventListener('dragleave', () => {
    if (dragDepth > 0 && --dragDepth === 0) $('drop-hint').hidden = true;
  });
  document.addEventListener('dragover', (event) => event.preventDefault());
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    dragDepth = 0;
    $('drop-hint').hidden = true;
    if (event.dataTransfer && event.dataTransfer.files.length > 0) {
      takeFiles(Array.from(event.dataTransfer.files));
    }
  });

  // --- Messages and status ----------------------------------------------------

  function showMessages(items) {
    state.messages = items.map((item) => item.text);
    const list = $('message-list');
    list.replaceChildren(...items.map((item) => {
      const entry = document.createElement('li');
      entry.textContent = item.text;
      if (item.kind) entry.className = item.kind;
      return entry;
    }));
    $('messages').hidden = items.length === 0;
  }

  function showStatus() {
    let text;
    if (!state.ready) {
      text = state.error || 'Loading…';
    } else if (state.running) {
      text = `Frame ${state.frames} · speed ${state.speed}`;
    } else if (state.ended) {
      text = `Ended (exit status ${state.exitStatus})`;
    } else if (testEntry && state.testDone) {
      text = `Test run: frame ${state.frames - 1}, ${Math.round(state.unpacedFps)} frames a second`;
    } else {
      text = '';
    }
    if (statusLine.textContent !== text) statusLine.textContent = text;
  }

  function showNotice(text, consoleText, offerBuiltin) {
    $('notice-text').textContent = text;
    $('console').textContent = consoleText;
    $('notice-builtin').hidden = !offerBuiltin;
    $('notice').hidden = false;
    $('restart').focus();  // Enter starts it again
  }

  // --- The viewer's files -----------------------------------------------------

  async function readUpTo(file, notes) {
    if (file.size > MAX_FILE_BYTES) {
      notes.push({
        text: `${file.name}: ${file.size} bytes is more than any file of the demo holds ` +
              `(at most ${MAX_FILE_BYTES}); it is not taken in`,
        kind: 'problem',
      });
      return null;
    }
    try {
      return new Uint8Array(await file.arrayBuffer());
    } catch (error) {
      notes.push({ text: `${file.name}: cannot be read (${error.message})`, kind: 'problem' });
      return null;
    }
  }

  async function takeFiles(files) {
    if (!state.ready || files.length === 0) return;
    const notes = [];
    let texts = 0;
    for (const file of files) {
      const match = DATA_FILE_PATTERN.exec(file.name);
      const bytes = await readUpTo(file, notes);
      if (match) {
        userData.set(Number(match[1]) - 1, { source: file.name, bytes });
      } else if (++texts === 1) {
        userText = { source: file.name, bytes };
      } else {
        notes.push({
          text: `${file.name}: not one of ZEP.QX1 … ZEP.QX6, and only one scroll text can be ` +
                `used (${userText.source}); it is left out`,
          kind: 'problem',
        });
      }
    }
    await startRun(notes);
  }

  async function useBuiltinData() {
    userData.clear();
    userText = null;
    await startRun([]);
  }

  // A name the page may give the file in its own file system.
  function plainName(name) {
    const plain = name.length > 0 && name.length <= 255 && !/[/\\\0]/.test(name) &&
                  name !== '.' && name !== '..';
    return plain ? name : 'scroll-text';
  }

  function clearDirectory(directory) {
    module.FS.mkdirTree(directory);
    for (const name of module.FS.readdir(directory)) {
      if (name !== '.' && name !== '..') module.FS.unlink(`${directory}/${name}`);
    }
  }

  // Writes the data set and text of the next run into the module's file
  // system and checks them; returns the text's name ('' for the built-in one).
  function prepareFiles(notes) {
    clearDirectory(DATA_DIR);
    if (module.ccall('zep_web_write_builtin_data', 'number', ['string'], [DATA_DIR]) !== 0) {
      throw new Error(module.ccall('zep_web_error', 'string', [], []));
    }
    for (const [index, file] of userData) {
      const path = `${DATA_DIR}/${DATA_FILE_NAMES[index]}`;
      if (file.bytes) {
        module.FS.writeFile(path, file.bytes);
      } else {
        module.FS.unlink(path);  // the demo will ask for it
      }
    }

    const report = module.ccall('zep_web_check_data', 'string', ['string'], [DATA_DIR]);
    for (const line of report.split('\n').filter((text) => text.length > 0)) {
      const index = DATA_FILE_NAMES.indexOf(line.slice(0, DATA_FILE_NAMES[0].length));
      const user = userData.get(index);
      const clean = line.endsWith(': ok');
      if (!user && clean) continue;
      const from = user ? ` (your ${user.source})` : '';
      const rest = line.slice(DATA_FILE_NAMES[0].length);
      notes.push({ text: `${DATA_FILE_NAMES[index] ?? ''}${from}${rest}`, kind: clean ? 'used' : 'problem' });
    }

    clearDirectory(TEXT_DIR);
    if (!userText || !userText.bytes) {
      userText = null;
      return '';
    }
    const name = plainName(userText.source);
    module.FS.writeFile(`${TEXT_DIR}/${name}`, userText.bytes);
    const problem = module.ccall('zep_web_check_text', 'string', ['string', 'string'], [TEXT_DIR, name]);
    if (problem) {
      notes.push({
        text: `${userText.source}: not one of ZEP.QX1 … ZEP.QX6, so taken as a scroll text, ` +
              `but ${problem}; the built-in text is shown`,
        kind: 'problem',
      });
      userText = null;
      return '';
    }
    notes.push({ text: `Scroll text: ${userText.source}, ${userText.bytes.length} bytes`, kind: 'used' });
    return name;
  }

  // --- Runs -------------------------------------------------------------------

  function fail(what) {
    state.error = `The demo failed: ${what}`;
    state.running = false;
    showStatus();
    showNotice(state.error, '', false);
  }

  async function stopRun() {
    if (!currentRun) return;
    stopRequested = true;
    if (refreshWaiter) {
      const resolve = refreshWaiter;
      refreshWaiter = null;
      resolve(performance.now());
    }
    await currentRun;
    stopRequested = false;
  }

  // Runs start one after the other, however fast the viewer drops files:
  // the module runs one demo at a time.
  let starting = Promise.resolve();
  function startRun(notes) {
    starting = starting.then(() => startNextRun(notes));
    return starting;
  }

  async function startNextRun(notes) {
    await stopRun();
    if (held) return;
    const quiet = notes === null;
    notes = notes ?? [];
    $('notice').hidden = true;
    let textName;
    try {
      textName = prepareFiles(notes);
    } catch (error) {
      notes.push({ text: `The data files could not be prepared: ${error.message}`, kind: 'problem' });
      showMessages(notes);
      return;
    }
    if (!quiet) showMessages(notes);
    $('builtin').hidden = userData.size === 0 && !userText;

    Object.assign(state, {
      running: true, frames: 0, speed: 0, presents: 0, ended: false, exitStatus: null,
      console: '', testDone: false, unpacedFps: 0, runStartMs: performance.now(),
    });
    ++state.runs;
    pendingKeys.length = 0;
    context.fillStyle = '#000';
    context.fillRect(0, 0, PICTURE_WIDTH, PICTURE_HEIGHT);
    const run = module.ccall('zep_web_run', 'number',
      ['string', 'string', 'string', 'number', 'string'],
      [DATA_DIR, TEXT_DIR, textName, testFrames, [editorKeys, testKeys].filter(Boolean).join(',')],
      { async: true });
    currentRun = run.then(finishRun, (error) => fail(error.message ?? error)).finally(() => {
      currentRun = null;
    });
  }

  function finishRun(status) {
    state.running = false;
    const seconds = (performance.now() - state.runStartMs) / 1000;
    if (status === RUN_STOPPED && stopRequested) return;  // another run follows
    if (status === RUN_REFUSED) {
      state.error = module.ccall('zep_web_error', 'string', [], []);
      showNotice(`The demo could not start: ${state.error}`, '', false);
      return;
    }
    if (testEntry) {
      state.testDone = true;
      state.unpacedFps = seconds > 0 ? state.frames / seconds : 0;
    }
    if (status >= 0) {
      state.ended = true;
      state.exitStatus = status;
      if (status === 0) {
        showNotice('The demo has ended.', '', false);
      } else {
        // The demo's own words, as it wrote them to its console.
        showNotice(`The demo stopped with exit status ${status}:`,
                   state.console.replace(/^\s+/, '').trimEnd(), userData.size > 0);
      }
    }
    showStatus();
  }

  // --- The editor's hooks (zep-editor.js) --------------------------------------

  // While held (an export has the module), no run starts.
  let held = false;
  // This script is deferred: it runs before DOMContentLoaded, after which
  // the page's module scripts have run too.
  const domReady = new Promise((resolve) => {
    document.addEventListener('DOMContentLoaded', resolve, { once: true });
  });
  let resolveReady;
  window.zepPage = {
    ready: new Promise((resolve) => { resolveReady = resolve; }),
    state,
    canvas,
    testEntry,
    dataDir: DATA_DIR,
    // The scroll text of the next runs (null: the built-in one) and the key
    // script that sets their speed.
    setText(bytes, keys) {
      userText = bytes ? { source: 'your text', bytes } : null;
      editorKeys = keys;
    },
    // Starts the demo again from its first frame; `quiet` leaves the list of
    // messages about the viewer's files as it is.
    restart(quiet) {
      held = false;
      return startRun(quiet ? null : []);
    },
    // Ends the run and starts none until restart: the module is free.
    async hold() {
      held = true;
      await starting;
      await stopRun();
    },
  };

  // --- Start ------------------------------------------------------------------

  fitCanvas();
  if (testEntry && !(Number.isInteger(testFrames) && testFrames > 0)) {
    state.error = 'The test entry needs frames=N with N a whole number above 0';
    showStatus();
    return;
  }
  if (typeof createZepModule !== 'function') {
    state.error = 'The demo could not be loaded (zep.js is missing)';
    showStatus();
    return;
  }
  createZepModule({ page: pageLink, onAbort: fail }).then((instance) => {
    module = instance;
    const word = (index) => module.ccall('zep_web_key_word', 'number', ['number'], [index]);
    keyWords = { esc: word(0), plus: word(1), minus: word(2), keypadPlus: word(3), keypadMinus: word(4) };
    state.ready = true;
    resolveReady(module);
    requestAnimationFrame(onAnimationFrame);
    // The editor's module scripts have run by DOMContentLoaded; a text that
    // came with the page's link is in place before the first run.
    domReady.then(() => window.zepPage.beforeFirstRun).then(() => startRun([]));
  }, (error) => {
    state.error = `The demo could not be loaded: ${error.message ?? error}`;
    showStatus();
  });
})();
