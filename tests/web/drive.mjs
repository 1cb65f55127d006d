// Plays scripts of the scripted runner's language in the web page, in
// Debian's chromium, and compares the canvas with the headless runner's
// screenshots of the same script at the same moments: with the mouse, by
// touch on a phone (a long press the right button), at the sizes and pixel
// ratios people use; then the page's keys, the end of a game told, its end,
// its failures to load or store, offline, and a new build's cache.
//   node drive.mjs BUILD_WEB FLOXAR WORK
// BUILD_WEB holds floxar.html/.js/.wasm, FLOXAR is the headless-capable
// program, WORK a scratch directory. Exit status 0: every picture matched.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import { chromium } from 'playwright-core';

const [buildWeb, floxar, work] = process.argv.slice(2).map((p) => path.resolve(p));
const here = path.dirname(new URL(import.meta.url).pathname);
let failures = 0;
const fail = (message) => { console.log('FAIL: ' + message); failures++; };

// The headless runner's PNGs: 8-bit RGB or RGBA, not interlaced.
function readPng(file) {
  const data = fs.readFileSync(file);
  let at = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (at < data.length) {
    const length = data.readUInt32BE(at), type = data.toString('latin1', at + 4, at + 8);
    const chunk = data.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = chunk.readUInt32BE(0); height = chunk.readUInt32BE(4);
      if (chunk[8] !== 8 || chunk[12] !== 0 || (chunk[9] !== 2 && chunk[9] !== 6)) throw new Error(file + ': not an 8-bit RGB(A) PNG');
      channels = chunk[9] === 2 ? 3 : 4;
    }
    if (type === 'IDAT') idat.push(chunk);
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, rgb = Buffer.alloc(width * height * 3);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0, b = previous[i], c = i >= channels ? previous[i - channels] : 0;
      let p = 0;
      if (filter === 1) p = a;
      else if (filter === 2) p = b;
      else if (filter === 3) p = (a + b) >> 1;
      else if (filter === 4) {
        const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (line[i] + p) & 0xFF;
    }
    for (let x = 0; x < width; ++x) line.copy(rgb, (y * width + x) * 3, x * channels, x * channels + 3);
    previous = line;
  }
  return { width, height, rgb };
}

// RGBA pixels as a PNG, for a reader to compare by eye.
function writePng(file, width, height, rgba) {
  const chunk = (type, data) => {
    const head = Buffer.alloc(8), tail = Buffer.alloc(4);
    head.writeUInt32BE(data.length, 0);
    head.write(type, 4, 'latin1');
    tail.writeUInt32BE(zlib.crc32(Buffer.concat([Buffer.from(type, 'latin1'), data])), 0);
    return Buffer.concat([head, data, tail]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 6, 0, 0, 0], 8);
  const raw = Buffer.alloc(height * (width * 4 + 1));
  for (let y = 0; y < height; ++y) rgba.copy(raw, y * (width * 4 + 1) + 1, y * width * 4, (y + 1) * width * 4);
  fs.writeFileSync(file, Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
                                        chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]));
}

// Where the main window's client area sits on the screen: the place where
// its screenshot matches the screen's (but for whatever covers it there).
function clientOrigin(screen, main) {
  const samples = [];
  for (let y = 0; y < main.height; y += 5)
    for (let x = 0; x < main.width; x += 3) samples.push([x, y]);
  let best = null, fewest = samples.length / 4;  // more misses than this: not the place
  for (let dy = 0; dy + main.height <= screen.height; ++dy)
    for (let dx = 0; dx + main.width <= screen.width; ++dx) {
      let misses = 0;
      for (const [x, y] of samples) {
        const s = ((y + dy) * screen.width + x + dx) * 3, m = (y * main.width + x) * 3;
        if (screen.rgb[s] !== main.rgb[m] || screen.rgb[s + 1] !== main.rgb[m + 1] || screen.rgb[s + 2] !== main.rgb[m + 2])
          if (++misses >= fewest) break;
      }
      if (misses < fewest) [best, fewest] = [[dx, dy], misses];
    }
  if (!best) throw new Error('the main window was not found on the screen');
  return best;
}

function runHeadless(script, configDir) {
  const r = spawnSync(floxar, ['--headless', '--config-dir', configDir, '--script', script], { cwd: work, encoding: 'utf8' });
  if (r.status !== 0) throw new Error(`${floxar} --script ${script}: status ${r.status}\n${r.stderr}`);
}

// The page's files, and nothing else, on a port of our own; `online` false
// answers nothing, as a network that is down.
let online = true, served = buildWeb;
function serve() {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.png': 'image/png',
                  '.webmanifest': 'application/manifest+json' };
  const server = http.createServer((request, response) => {
    const name = path.basename(new URL(request.url, 'http://x').pathname);
    const file = path.join(served, name);
    if (!online) { request.socket.destroy(); return; }
    if (!types[path.extname(name)] || !fs.existsSync(file)) { response.writeHead(404); response.end(); return; }
    response.writeHead(200, { 'Content-Type': types[path.extname(name)], 'Cache-Control': 'no-store' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const keyNames = { Enter: 'Enter', Esc: 'Escape', Space: ' ', Tab: 'Tab', Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft', Right: 'ArrowRight', Alt: 'Alt', Ctrl: 'Control', Shift: 'Shift' };
const playwrightKey = (name) => name.split('+').map((k) => keyNames[k] ?? k).join('+');

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const idle = (page) => page.waitForFunction(() => floxarIdle(), null, { timeout: 20000, polling: 10 });

// The canvas's place on the page, the part of the screen it shows, and the
// device pixels per CSS pixel.
const layout = (page) => page.evaluate(() => {
  const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
  return { left: r.left, top: r.top, width: r.width, height: r.height, view: Module.floxarView(), ratio: devicePixelRatio,
           pageWidth: document.documentElement.clientWidth, pageHeight: document.documentElement.clientHeight };
});

// The canvas's pixels (the part of the screen it shows) as RGBA, with the
// page's cursor drawn over them at `mouse` (screen coordinates), as the
// runner draws its own.
const canvasPixels = async (page, mouse) => Buffer.from(await page.evaluate((mouse) => {
  const c = document.getElementById('canvas'), v = Module.floxarView();
  const pixels = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  const cursor = mouse && Module.floxarCursor();
  if (cursor)
    for (let y = 0; y < 32; ++y)
      for (let x = 0; x < 32; ++x) {
        const sx = mouse[0] - v.x - cursor.hotX + x, sy = mouse[1] - v.y - cursor.hotY + y, from = (y * 32 + x) * 4;
        if (sx < 0 || sy < 0 || sx >= v.w || sy >= v.h || cursor.rgba[from + 3] === 0) continue;
        for (let k = 0; k < 3; ++k) pixels[(sy * v.w + sx) * 4 + k] = cursor.rgba[from + k];
      }
  // As base64: an array of a million numbers is slow to pass.
  let text = '';
  for (let i = 0; i < pixels.length; i += 0x8000) text += String.fromCharCode.apply(null, pixels.subarray(i, i + 0x8000));
  return btoa(text);
}, mouse), 'base64');

// How many of the canvas's pixels differ from the runner's picture FILE,
// where the canvas shows: the windows' pixels must be the runner's, and the
// page shows black where the runner shows the desktop (teal) between them.
const desktop = [0, 128, 128];
async function difference(page, file, mouse) {
  const want = readPng(path.join(work, file));
  const { view } = await layout(page);
  const got = await canvasPixels(page, mouse);
  let differ = 0, first = null;
  for (let y = 0; y < view.h; ++y)
    for (let x = 0; x < view.w; ++x) {
      const g = (y * view.w + x) * 4, w = ((y + view.y) * want.width + x + view.x) * 3;
      if (got[g] === 0 && got[g + 1] === 0 && got[g + 2] === 0 &&
          want.rgb[w] === desktop[0] && want.rgb[w + 1] === desktop[1] && want.rgb[w + 2] === desktop[2]) continue;
      if (got[g] !== want.rgb[w] || got[g + 1] !== want.rgb[w + 1] || got[g + 2] !== want.rgb[w + 2]) {
        if (first === null) first = [x + view.x, y + view.y];
        differ++;
      }
    }
  return { differ, first, got, view };
}

async function compare(page, file, mouse, label) {
  const { differ, first, got, view } = await difference(page, file, mouse);
  if (differ === 0) return true;
  const shot = path.join(work, label.replace(/[^a-z0-9]+/gi, '-') + '-' + file);
  writePng(shot, view.w, view.h, got);
  fail(`${label}: ${file}: ${differ} pixels differ from the headless runner's, the first at (${first}); the page's is ${shot}`);
  return false;
}

// Where a screen point is on the page, in CSS pixels.
async function pagePoint(page, x, y) {
  const l = await layout(page);
  return [l.left + (x - l.view.x + 0.5) * l.width / l.view.w, l.top + (y - l.view.y + 0.5) * l.height / l.view.h];
}

// Plays `script` (after its first line, "time S", which the URL carried) in
// `page`, comparing each "screenshot FILE" with the headless runner's FILE.
// With `touch`, clicks are taps, moves are left out (a finger does not
// hover) and typed text goes through the page's text field, as an
// on-screen keyboard's does.
// The runner's mouse starts in the middle of the screen; `lines` leaves out
// some of the script's own (first, last).
async function play(page, script, origin, label, touch = false, lines = [0, undefined]) {
  const all = fs.readFileSync(script, 'utf8').split('\n').map((l) => l.trim()).filter((l) => l && !l.startsWith('#')).slice(1);
  let matched = 0, mouse = [320, 240];
  for (const [at, line] of all.entries()) {
    const [command, ...args] = line.split(/\s+/);
    if (command === 'click' || command === 'screen-click' || command === 'move')
      mouse = command === 'screen-click' ? args.map(Number) : [+args[0] + origin[0], +args[1] + origin[1]];
    if (at < lines[0] || (lines[1] !== undefined && at >= lines[1])) continue;
    const n = args.map(Number);
    if (command === 'key') await page.keyboard.press(playwrightKey(args[0]));
    else if (command === 'type') {
      if (touch) {
        const field = await page.evaluate(() => document.activeElement.id);
        if (field !== 'text') fail(`${label}: the page's focus is on "${field}", not its text field, when the name is typed`);
        await page.keyboard.type(line.slice(5));
      } else {
        // As a player types them: capitals with Shift held; a letter past ASCII
        // as a key of a layout that has it sends it (Playwright knows US keys only).
        for (const c of line.slice(5)) {
          if (c > '~') {
            const cdp = await page.context().newCDPSession(page);
            for (const type of ['keyDown', 'keyUp']) await cdp.send('Input.dispatchKeyEvent', { type, key: c, text: c });
            await cdp.detach();
          } else {
            await page.keyboard.press(/[A-Z]/.test(c) ? 'Shift+' + c : c);
          }
        }
      }
    }
    else if (command === 'wait') await page.evaluate((ms) => floxarAdvance(ms), n[0]);
    else if (command === 'move') {
      mouse = [n[0] + origin[0], n[1] + origin[1]];
      if (!touch) await page.mouse.move(...await pagePoint(page, ...mouse));
    } else if (command === 'click' || command === 'screen-click') {
      mouse = command === 'click' ? [n[0] + origin[0], n[1] + origin[1]] : n;
      const at = await pagePoint(page, ...mouse);
      if (touch) await page.touchscreen.tap(...at);
      else await page.mouse.click(...at);
    } else if (command === 'screenshot') {
      await idle(page);
      if (await compare(page, args[0], mouse, label)) matched++;
    } else {
      throw new Error(`${script}: the page cannot play "${line}"`);
    }
    await idle(page);
  }
  if (matched) console.log(`${label}: ${matched} pictures identical to the headless runner's`);
}

// The canvas wholly inside the page and, at a whole scale, each game pixel a
// whole k x k block of device pixels on the page's own screenshot.
async function checkCrisp(page, label, leastScale) {
  const l = await layout(page);
  const k = l.width * l.ratio / l.view.w;
  if (l.left < 0 || l.top < 0 || l.left + l.width > l.pageWidth + 0.01 || l.top + l.height > l.pageHeight + 0.01)
    fail(`${label}: the canvas (${l.left}, ${l.top}, ${l.width} x ${l.height}) is not wholly inside the page (${l.pageWidth} x ${l.pageHeight})`);
  if (k < leastScale) fail(`${label}: ${k.toFixed(3)} device pixels per game pixel, fewer than ${leastScale}`);
  if (k < 1) return `${l.view.w} x ${l.view.h} game pixels at ${k.toFixed(2)} device pixels each, scaled down to fit`;
  // CSS layout keeps places and sizes in 1/64 pixels: the screenshot tells.
  const x0 = l.left * l.ratio, y0 = l.top * l.ratio;
  if (Math.abs(k - Math.round(k)) > 0.01 || Math.abs(x0 - Math.round(x0)) > 0.05 || Math.abs(y0 - Math.round(y0)) > 0.05) {
    fail(`${label}: ${k} device pixels per game pixel from (${x0}, ${y0}): not whole`);
    return '';
  }
  const step = Math.round(k), left = Math.round(x0), top = Math.round(y0);
  const shotFile = path.join(work, label.replace(/[^a-z0-9]+/gi, '-') + '-page.png');
  await page.screenshot({ path: shotFile });
  const shot = readPng(shotFile), game = await canvasPixels(page, null);
  let differ = 0;
  for (let y = 0; y < l.view.h * step; ++y)
    for (let x = 0; x < l.view.w * step; ++x) {
      const s = ((top + y) * shot.width + left + x) * 3, g = (Math.floor(y / step) * l.view.w + Math.floor(x / step)) * 4;
      if (shot.rgb[s] !== game[g] || shot.rgb[s + 1] !== game[g + 1] || shot.rgb[s + 2] !== game[g + 2]) differ++;
    }
  if (differ) fail(`${label}: ${differ} device pixels of the page's screenshot (${shotFile}) are not their game pixel's colour`);
  return `${l.view.w} x ${l.view.h} game pixels at ${step} x ${step} device pixels each`;
}

// A finger held still is the right button. The game itself does nothing
// with that button, so the buttons the page sends the program are recorded;
// the stage then goes on by taps, the runner's picture showing that the
// press placed no piece on the empty cell under it and that taps still do.
async function longPress(page, label) {
  const script = scriptPath('first_stage.txt');
  await play(page, script, origin, 'before a long press, ' + label, true, [0, 4]);
  await page.evaluate(() => {
    window.floxarButtons = [];
    const send = FloxarWeb.send;
    FloxarWeb.send = (kind, e, button) => { if (kind) floxarButtons.push([kind === 2 ? 'up' : 'down', button]); send(kind, e, button); };
  });
  // On a cell the stage leaves empty until after its next picture.
  const [x, y] = await pagePoint(page, 60 + origin[0], 252 + origin[1]);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
  await page.waitForFunction(() => floxarButtons.length, null, { timeout: 3000 }).catch(() => {});
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
  await idle(page);
  const pressed = JSON.stringify(await page.evaluate(() => floxarButtons));
  if (pressed !== '[["down",2],["up",2]]') fail(`${label}: a long press sent the buttons ${pressed}, not the right button down and up`);
  await play(page, script, origin, 'taps after a long press, ' + label, true, [4, 11]);
}

const seconds = (script) => Number(/^time (\d+)$/m.exec(fs.readFileSync(script, 'utf8'))[1]);
const scriptPath = (name) => path.join(here, name);

// Headless first: its pictures are what the page must show.
const origin = (() => {
  fs.writeFileSync(path.join(work, 'origin.txt'), 'time 1\nkey Enter\nwait 6000\nscreenshot origin-screen.png screen\nscreenshot origin-main.png main\n');
  runHeadless('origin.txt', path.join(work, 'origin-config'));
  const o = clientOrigin(readPng(path.join(work, "origin-screen.png")), readPng(path.join(work, "origin-main.png")));
  console.log("client origin", o);
  return o;
})();
runHeadless(scriptPath('first_stage.txt'), path.join(work, 'config-stage'));
for (const name of ['table_ann.txt', 'table_bob.txt', 'table_cy.txt']) runHeadless(scriptPath(name), path.join(work, 'config-table'));
runHeadless(scriptPath('table_ann.txt'), path.join(work, 'config-phone'));
for (const name of ['first_tap.txt', 'settings_tab.txt', 'game_over.txt']) runHeadless(scriptPath(name), path.join(work, 'config-' + name));

const server = await serve();
const root = `http://127.0.0.1:${server.address().port}`;
const base = `${root}/floxar.html`;
const browser = await chromium.launch({
  executablePath: process.env.FLOXAR_CHROMIUM || '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'],
});
const errors = (page) => page.on('pageerror', (e) => fail('page error: ' + e.message));
// The page of `script`'s time on the stepped clock; `more` adds to its address.
const open = async (context, script, more = '&no-worker') => {
  const page = await context.newPage();
  errors(page);
  await page.goto(`${base}?time=${seconds(scriptPath(script))}&clock=step${more}`);
  await idle(page);
  return page;
};
try {
  const viewport = { width: 1320, height: 1000 };

  // A whole first stage, picture by picture.
  const stage = await browser.newContext({ viewport });
  await play(await open(stage, 'first_stage.txt'), scriptPath('first_stage.txt'), origin, 'first stage');
  await stage.close();

  // The table of best results: two tabs open at once each add a name, and
  // a reloaded page adds a third; each Hall of Fame must show every name.
  const table = await browser.newContext({ viewport });
  const ann = await open(table, 'table_ann.txt');
  const bob = await open(table, 'table_bob.txt');
  await ann.bringToFront();
  await play(ann, scriptPath('table_ann.txt'), origin, 'tab 1');
  await bob.bringToFront();
  await play(bob, scriptPath('table_bob.txt'), origin, 'tab 2, opened before tab 1 saved');
  await ann.bringToFront();
  await ann.reload();
  await idle(ann);
  await play(ann, scriptPath('table_cy.txt'), origin, 'tab 1 reloaded');
  await table.close();

  // The sizes people use: the game wholly on the page, crisp where it is
  // enlarged. A phone is held both ways and played by touch.
  const devices = [
    { label: '1920 x 955', width: 1920, height: 955, ratio: 1, least: 2 },
    { label: '1920 x 955 at 1.25', width: 1920, height: 955, ratio: 1.25, least: 2 },
    { label: '1920 x 955 at 1.5', width: 1920, height: 955, ratio: 1.5, least: 2 },
    { label: '1280 x 720 at 1.5', width: 1280, height: 720, ratio: 1.5, least: 2 },
    { label: '768 x 1024', width: 768, height: 1024, ratio: 1, least: 1 },
    { label: 'phone 390 x 844', width: 390, height: 844, ratio: 1, least: 0, touch: true },
    { label: 'phone 844 x 390', width: 844, height: 390, ratio: 1, least: 0, touch: true },
  ];
  for (const d of devices) {
    const context = await browser.newContext({ viewport: { width: d.width, height: d.height }, deviceScaleFactor: d.ratio,
                                               hasTouch: !!d.touch, isMobile: !!d.touch });
    const page = await open(context, 'first_stage.txt');
    if (d.label === 'phone 844 x 390') {
      // The first tap after loading closes the About box.
      await play(page, scriptPath('first_tap.txt'), origin, 'first tap, ' + d.label, true);
    } else {
      await page.keyboard.press('Enter');
      await page.evaluate(() => floxarAdvance(6000));
      await idle(page);
    }
    console.log(`${d.label}: ${await checkCrisp(page, d.label, d.least)}`);
    if (d.label === 'phone 390 x 844') {
      await play(await open(context, 'first_stage.txt'), scriptPath('first_stage.txt'), origin, 'first stage by taps, ' + d.label, true);
      await longPress(await open(context, 'first_stage.txt'), d.label);
      const named = await open(context, 'table_ann.txt');
      await play(named, scriptPath('table_ann.txt'), origin, 'a name typed through the text field, ' + d.label, true);
    }
    await context.close();
  }

  // Keys: the browser's own shortcuts are left to it (their keydown not
  // prevented), Tab leaves the game outside a dialog and moves between the
  // controls of the Settings dialog inside one.
  const keys = await browser.newContext({ viewport });
  await keys.addInitScript(() => {
    window.floxarKeys = [];
    // Last in line: records whether the page kept the key, then keeps every
    // key from the browser itself, so that the test's Ctrl+W closes nothing.
    window.addEventListener('keydown', (e) => { window.floxarKeys.push([e.key, e.defaultPrevented]); e.preventDefault(); });
  });
  const keyPage = await open(keys, 'settings_tab.txt');
  const role = await keyPage.evaluate(() => [document.getElementById('canvas').getAttribute('role'), document.getElementById('canvas').getAttribute('aria-label')]);
  if (role[0] !== 'application' || !role[1]) fail(`the canvas has role ${role[0]} and name ${role[1]}`);
  for (const key of ['Control+r', 'Control+l', 'Control+t', 'Control+w', 'Control+f', 'Alt+ArrowLeft', 'Alt+ArrowRight', 'F5', 'F11', 'F12']) {
    await keyPage.evaluate(() => { window.floxarKeys = []; });
    await keyPage.keyboard.press(key);
    const seen = await keyPage.evaluate(() => window.floxarKeys);
    const last = seen[seen.length - 1];
    if (!last || last[1]) fail(`${key}: its keydown was ${last ? 'prevented' : 'not seen'}`);
  }
  await idle(keyPage);
  await play(keyPage, scriptPath('settings_tab.txt'), origin, 'Tab inside the Settings dialog');
  if (await keyPage.evaluate(() => document.activeElement.id) !== 'canvas') fail('Tab inside a dialog took the focus off the game');
  await keyPage.keyboard.press('Escape');
  await idle(keyPage);
  await keyPage.evaluate(() => { window.floxarKeys = []; });
  await keyPage.keyboard.press('Tab');
  const tab = await keyPage.evaluate(() => [window.floxarKeys, document.activeElement.id]);
  if (!tab[0].length || tab[0][0][1]) fail('Tab outside a dialog was kept by the game');
  const news = await keyPage.evaluate(() => document.getElementById('news').textContent);
  if (!/^Stage 1, score 0\.$/.test(news)) fail(`the live region says "${news}"`);
  await keys.close();

  // A spill ends the game: the live region says so with the score.
  const over = await browser.newContext({ viewport });
  const overPage = await open(over, 'game_over.txt');
  await play(overPage, scriptPath('game_over.txt'), origin, 'game over');
  const overNews = await overPage.evaluate(() => document.getElementById('news').textContent);
  if (overNews !== 'Game over, score 2.') fail(`after a spill the live region says "${overNews}"`);
  await over.close();

  // Sound: the first key lets the page's audio start, and the notes of the
  // setup flight come out of the worklet, not silence.
  const sound = await browser.newContext({ viewport });
  await sound.addInitScript(() => {
    const Node = window.AudioWorkletNode;
    window.AudioWorkletNode = class extends Node {
      constructor(...args) {
        super(...args);
        const analyser = this.context.createAnalyser();
        this.connect(analyser);
        window.floxarLoudest = () => {
          const samples = new Float32Array(analyser.fftSize);
          analyser.getFloatTimeDomainData(samples);
          return [this.context.state, Math.max(...samples.map(Math.abs))];
        };
      }
    };
  });
  const soundPage = await open(sound, 'first_stage.txt');
  await soundPage.keyboard.press('Enter');  // the About box closes, the flight begins
  let heard = ['no worklet', 0];
  for (let ms = 0; ms < 6000 && !(heard[0] === 'running' && heard[1] > 0.05); ms += 100) {
    await soundPage.evaluate(() => floxarAdvance(100));
    await sleep(50);
    heard = await soundPage.evaluate(() => window.floxarLoudest ? window.floxarLoudest() : ['no worklet', 0]);
  }
  if (heard[0] !== 'running' || !(heard[1] > 0.05)) fail(`the setup flight is not heard: ${JSON.stringify(heard)}`);
  await sound.close();

  // After Exit the page says the game has ended and offers to start again.
  const exit = await browser.newContext({ viewport });
  const exitPage = await open(exit, 'first_stage.txt');
  await exitPage.keyboard.press('Enter');  // the About box
  await idle(exitPage);
  await exitPage.keyboard.press('Alt+G');
  await idle(exitPage);
  await exitPage.keyboard.press('x');
  await exitPage.waitForFunction(() => /has ended/.test(document.getElementById('message').textContent), null, { timeout: 10000 })
    .catch(() => fail('after Exit the page does not say the game has ended'));
  if (!await exitPage.evaluate(() => !!document.querySelector('#message button') && document.getElementById('canvas').hidden))
    fail('after Exit the page offers no new start, or still shows the game');
  await exit.close();

  // Loading that cannot work is told: a file: address, a network failure.
  const broken = await browser.newContext({ viewport });
  const filePage = await broken.newPage();
  await filePage.goto('file://' + path.join(buildWeb, 'floxar.html'));
  if (!/cannot run from a file/.test(await filePage.textContent('#message'))) fail('a file: address is not told');
  const netPage = await broken.newPage();
  await netPage.route('**/floxar.wasm', (route) => route.abort('internetdisconnected'));
  await netPage.goto(`${base}?no-worker`);
  await netPage.waitForFunction(() => /could not be loaded/.test(document.getElementById('message').textContent), null, { timeout: 10000 })
    .catch(() => fail('a network failure while loading is not told'));
  await broken.close();

  // Storage full, then blocked: the name is kept in memory, the player told
  // in the game's message box (which Enter closes before the Hall of Fame
  // shows), and the table stored once the storage takes it again.
  for (const how of ['full', 'blocked']) {
    const context = await browser.newContext({ viewport });
    await context.addInitScript((how) => {
      window.floxarRefuse = true;
      if (how === 'full') {
        const setItem = Storage.prototype.setItem;
        Storage.prototype.setItem = function(k, v) {
          if (window.floxarRefuse) throw new DOMException('the quota is used up', 'QuotaExceededError');
          return setItem.call(this, k, v);
        };
      } else {
        const real = (Object.getOwnPropertyDescriptor(window, 'localStorage') || Object.getOwnPropertyDescriptor(Window.prototype, 'localStorage')).get;
        Object.defineProperty(window, 'localStorage', { get() {
          if (window.floxarRefuse) throw new DOMException('storage is blocked', 'SecurityError');
          return real.call(this);
        } });
      }
    }, how);
    const page = await open(context, 'table_ann.txt');
    const script = scriptPath('table_ann.txt');
    const count = fs.readFileSync(script, 'utf8').split('\n').filter((l) => l.trim() && !l.trim().startsWith('#')).length - 1;
    await play(page, script, origin, `storage ${how}`, false, [0, count - 1]);
    if ((await difference(page, 'table-ann.png', null)).differ === 0) fail(`storage ${how}: no message box before the Hall of Fame`);
    // The box closed, the Hall of Fame as the runner shows it.
    await page.keyboard.press('Enter');
    await idle(page);
    await play(page, script, origin, `storage ${how}, after the box`, false, [count - 1]);
    await page.evaluate(() => { window.floxarRefuse = false; });
    await page.waitForFunction(() => /Ann/.test(localStorage.getItem('floxar:Kavrel.ini') || ''), null, { timeout: 10000 })
      .catch(() => fail(`storage ${how}: the table is not stored once the storage works again`));
    await context.close();
  }

  // With the network gone, the page reloads and plays the first stage's start.
  const playsOffline = async (context, page, label) => {
    online = false;
    await context.setOffline(true);
    await page.reload();
    await idle(page);
    await play(page, scriptPath('first_stage.txt'), origin, label, false, [0, 4]);
    online = true;
  };

  // Offline: after one visit, the page reloads and plays with no network.
  const offline = await browser.newContext({ viewport });
  const visit = await open(offline, 'first_stage.txt', '');
  await visit.evaluate(() => navigator.serviceWorker.ready.then(() => new Promise((r) => setTimeout(r, 200))));
  await playsOffline(offline, visit, 'offline, reloaded');
  await offline.close();

  // A new build (its worker's cache named after another version) replaces
  // the old build's cache; the page then plays from the new one offline.
  const update = await browser.newContext({ viewport });
  const cacheNames = (page) => page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    return (await caches.keys()).join(' ');
  });
  const old = await open(update, 'first_stage.txt', '');
  const first = await cacheNames(old);
  if (!/^floxar-[0-9a-f]{16}$/.test(first)) fail(`after one visit the caches are "${first}"`);
  const next = path.join(work, 'next-build');
  fs.mkdirSync(next);
  for (const name of fs.readdirSync(buildWeb))
    if (name !== 'floxar-worker.js') fs.symlinkSync(path.join(buildWeb, name), path.join(next, name));
  fs.writeFileSync(path.join(next, 'floxar-worker.js'),
                   fs.readFileSync(path.join(buildWeb, 'floxar-worker.js'), 'utf8').replace(first, 'floxar-next'));
  served = next;
  await old.reload();
  await idle(old);
  // The new worker installs and takes over while the reloaded page runs.
  let now = '';
  for (let tries = 0; now !== 'floxar-next' && tries < 50; ++tries) {
    if (tries) await old.waitForTimeout(100);
    now = await cacheNames(old);
  }
  if (now !== 'floxar-next') fail(`after a new build the caches are "${now}", not only floxar-next`);
  await playsOffline(update, old, 'offline from the new build\'s cache');
  served = buildWeb;
  await update.close();
} finally {
  await browser.close();
  server.close();
}
if (failures) process.exit(1);
console.log('web page: ok');
