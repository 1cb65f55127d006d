// Plays scripts of the scripted runner's language in the web page, in
// Debian's chromium, and compares the canvas with the headless runner's
// screenshots of the same script at the same moments.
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

// The page's files, and nothing else, on a port of our own.
function serve() {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
  const server = http.createServer((request, response) => {
    const name = path.basename(new URL(request.url, 'http://x').pathname);
    const file = path.join(buildWeb, name);
    if (!types[path.extname(name)] || !fs.existsSync(file)) { response.writeHead(404); response.end(); return; }
    response.writeHead(200, { 'Content-Type': types[path.extname(name)], 'Cache-Control': 'no-store' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const keyNames = { Enter: 'Enter', Esc: 'Escape', Space: ' ', Tab: 'Tab', Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft', Right: 'ArrowRight', Alt: 'Alt', Ctrl: 'Control', Shift: 'Shift' };
const playwrightKey = (name) => name.split('+').map((k) => keyNames[k] ?? k).join('+');

const idle = (page) => page.waitForFunction(() => floxarIdle(), null, { timeout: 20000, polling: 10 });

// Plays `script` (after its first line, "time S", which the URL carried) in
// `page`, comparing each "screenshot FILE" with the headless runner's FILE.
async function play(page, script, origin, label) {
  const canvas = await page.$('#canvas');
  const box = await canvas.boundingBox();
  const scale = box.width / 640;
  const at = (x, y) => [box.x + (x + 0.5) * scale, box.y + (y + 0.5) * scale];
  const lines = fs.readFileSync(script, 'utf8').split('\n').map((l) => l.trim()).filter((l) => l && !l.startsWith('#')).slice(1);
  // The runner's mouse starts in the middle of the screen.
  let matched = 0, mouse = [320, 240];
  for (const line of lines) {
    const [command, ...args] = line.split(/\s+/);
    const n = args.map(Number);
    if (command === 'key') await page.keyboard.press(playwrightKey(args[0]));
    else if (command === 'type') {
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
    else if (command === 'wait') await page.evaluate((ms) => floxarAdvance(ms), n[0]);
    else if (command === 'move') {
      mouse = [n[0] + origin[0], n[1] + origin[1]];
      await page.mouse.move(...at(...mouse));
    } else if (command === 'click' || command === 'screen-click') {
      mouse = command === 'click' ? [n[0] + origin[0], n[1] + origin[1]] : n;
      await page.mouse.click(...at(...mouse));
    } else if (command === 'screenshot') {
      await idle(page);
      const want = readPng(path.join(work, args[0]));
      // The canvas with the page's cursor over it, as the runner draws its own.
      const got = Buffer.from(await page.evaluate((mouse) => {
        const c = document.getElementById('canvas');
        const pixels = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        const cursor = Module.floxarCursor();
        if (cursor)
          for (let y = 0; y < 32; ++y)
            for (let x = 0; x < 32; ++x) {
              const sx = mouse[0] - cursor.hotX + x, sy = mouse[1] - cursor.hotY + y, from = (y * 32 + x) * 4;
              if (sx < 0 || sy < 0 || sx >= 640 || sy >= 480 || cursor.rgba[from + 3] === 0) continue;
              for (let k = 0; k < 3; ++k) pixels[(sy * 640 + sx) * 4 + k] = cursor.rgba[from + k];
            }
        // As base64: an array of a million numbers is slow to pass.
        let text = '';
        for (let i = 0; i < pixels.length; i += 0x8000) text += String.fromCharCode.apply(null, pixels.subarray(i, i + 0x8000));
        return btoa(text);
      }, mouse), 'base64');
      let differ = 0, first = null;
      for (let i = 0; i < 640 * 480; ++i)
        if (got[i * 4] !== want.rgb[i * 3] || got[i * 4 + 1] !== want.rgb[i * 3 + 1] || got[i * 4 + 2] !== want.rgb[i * 3 + 2]) {
          if (first === null) first = [i % 640, Math.floor(i / 640)];
          differ++;
        }
      if (differ !== 0) {
        const shot = path.join(work, label + '-' + args[0]);
        writePng(shot, 640, 480, got);
        fail(`${label}: ${args[0]}: ${differ} pixels differ from the headless runner's, the first at (${first}); the page's is ${shot}`);
      } else {
        matched++;
      }
    } else {
      throw new Error(`${script}: the page cannot play "${line}"`);
    }
    await idle(page);
  }
  console.log(`${label}: ${matched} pictures identical to the headless runner's`);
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

const server = await serve();
const base = `http://127.0.0.1:${server.address().port}/floxar.html`;
const browser = await chromium.launch({
  executablePath: process.env.FLOXAR_CHROMIUM || '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'],
});
try {
  const open = async (context, script) => {
    const page = await context.newPage();
    page.on('pageerror', (e) => fail('page error: ' + e.message));
    await page.goto(`${base}?time=${seconds(scriptPath(script))}&clock=step`);
    await idle(page);
    return page;
  };
  const viewport = { width: 1320, height: 1000 };  // room for the 2x picture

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
} finally {
  await browser.close();
  server.close();
}
if (failures) process.exit(1);
console.log('web page: ok');
