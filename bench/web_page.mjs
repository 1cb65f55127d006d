// The web page's figures beside the desktop program's, in one run: the size
// of floxar.wasm (raw and gzipped) and floxar.js, the time from navigation to
// the first picture (median of 5 fresh loads), and the CPU of the whole
// browser (every thread of every process of it, from the scheduler's
// /proc/PID/task/TID/schedstat) while a stage plays, with sound and muted:
// while its pieces are laid and while its liquid runs (median of 3 games of
// the same stage, with the page's own renderer process apart), while the
// About box shows, while the game is paused and while the page is hidden;
// and beside them what sound costs this browser while it
// plays (an empty page whose AudioWorklet plays silence without a pause: the
// game's audio context is suspended whenever nothing sounds) and what a
// picture four times a second costs it (an empty page that puts a square
// into a canvas at the pace of the game's liquid).
//   node bench/web_page.mjs BUILD_WEB SECONDS TESTS_WEB BUILD   (see bench/web_page.sh)
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import os from 'node:os';
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';

const [buildWeb, seconds = '10', driverDir, build] = process.argv.slice(2);
const { chromium } = createRequire(path.resolve(driverDir, 'package.json'))('playwright-core');
// The threads of a process with their time on the processor so far, in ns,
// from the scheduler (exact, where the ticks of /proc/PID/stat sample it).
const threads = (pid) => {
  const times = new Map();
  try {
    for (const t of fs.readdirSync(`/proc/${pid}/task`))
      try { times.set(t, +fs.readFileSync(`/proc/${pid}/task/${t}/schedstat`, 'utf8').split(' ')[0]); } catch {}
  } catch {}
  return times;
};
const children = (pid) => fs.readdirSync('/proc').filter((p) => /^\d+$/.test(p)).filter((p) => {
  try { return fs.readFileSync(`/proc/${p}/stat`, 'utf8').split(') ')[1].split(' ')[1] === String(pid); } catch { return false; }
});
const descendants = (pid) => children(pid).flatMap((c) => [c, ...descendants(c)]);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
// The whole browser: every process below this one; and of it, `own` alone.
// Looked at four times a second, so that a thread which ends on the way
// (the audio thread does, as the sound stops) still counts up to its end.
async function cpu(s, own) {
  const seen = new Map();  // pid:tid -> [first, last]
  const look = (first) => {
    for (const p of descendants(process.pid))
      for (const [t, time] of threads(p)) {
        const k = `${p}:${t}`;
        if (seen.has(k)) seen.get(k)[1] = time;
        else seen.set(k, [first ? time : 0, time]);
      }
  };
  look(true);
  for (let n = 0; n < s * 4; ++n) {
    await sleep(250);
    look(false);
  }
  let total = 0, mine = 0;
  for (const [k, [first, last]] of seen) {
    total += last - first;
    if (k.startsWith(`${own}:`)) mine += last - first;
  }
  const percent = (t) => (100 * t / 1e9 / s).toFixed(2) + ' %';
  return own ? { total: percent(total), own: percent(mine) } : percent(total);
}
// The process that renders `page`: of the renderers (the browser's own
// window pages aside), the one busy while the page spins for a moment.
async function rendererOf(page) {
  const pids = descendants(process.pid).filter((p) => {
    try {
      const command = fs.readFileSync(`/proc/${p}/cmdline`, 'utf8');
      return /--type=renderer[\s\0]/.test(command) && !command.includes('--top-chrome-webui');
    } catch { return false; }
  });
  const sum = (p) => [...threads(p).values()].reduce((a, t) => a + t, 0);
  const before = pids.map(sum);
  await page.evaluate(() => { const end = performance.now() + 300; while (performance.now() < end); });
  const used = pids.map((p, i) => sum(p) - before[i]);
  return pids[used.indexOf(Math.max(...used))];
}
const median = (list) => [...list].sort((a, b) => parseFloat(a) - parseFloat(b))[list.length >> 1];

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
// An AudioContext as the game's (its rate, its latency) pulling silence from a worklet, without a pause.
const silence = `<script>window.play = async () => {
  const c = new AudioContext({sampleRate: 48000, latencyHint: 'playback'});
  const processor = "registerProcessor('silence', class extends AudioWorkletProcessor { process() { return true; } });";
  await c.audioWorklet.addModule(URL.createObjectURL(new Blob([processor], {type: 'text/javascript'})));
  new AudioWorkletNode(c, 'silence', {numberOfInputs: 0, outputChannelCount: [1]}).connect(c.destination);
  await c.resume();
  return c.state;
};</script>`;
// A canvas as large as the game's, 2x on the page, into which a 32 x 32
// square is put four times a second, as the game does while its liquid runs.
const drawing = `<body style="margin: 0; background: #000">
<canvas id="canvas" width="564" height="344" style="position: absolute; left: 96px; top: 150px; width: 1128px; height: 688px; image-rendering: pixelated"></canvas>
<script>
  const g = document.getElementById('canvas').getContext('2d'), square = new ImageData(32, 32);
  let n = 0;
  setInterval(() => { square.data.fill(++n & 255); g.putImageData(square, 100, 100); }, 250);
</script>`;
const pages = { '/silence.html': silence, '/drawing.html': drawing };
const server = http.createServer((q, r) => {
  if (pages[q.url]) { r.writeHead(200, { 'Content-Type': 'text/html' }); r.end(pages[q.url]); return; }
  const f = path.join(buildWeb, path.basename(new URL(q.url, 'http://x').pathname));
  if (!types[path.extname(f)] || !fs.existsSync(f)) { r.writeHead(404); r.end(); return; }
  r.writeHead(200, { 'Content-Type': types[path.extname(f)] });
  fs.createReadStream(f).pipe(r);
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const address = `http://127.0.0.1:${server.address().port}/floxar.html?no-worker`;
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'] });
const viewport = { width: 1320, height: 1000 };
const s = +seconds;

for (const f of ['floxar.wasm', 'floxar.js']) {
  const bytes = fs.readFileSync(path.join(buildWeb, f));
  console.log(`${f}: ${bytes.length} bytes, ${zlib.gzipSync(bytes, { level: 9 }).length} gzipped`);
}

// Each load in a fresh context: nothing compiled or cached from the last.
// The tab is opened first and left until the browser has set up its new
// window (its own pages load in other processes meanwhile), as a player's
// tab is there before they type the address; the same without that wait
// is shown beside.
async function firstPicture(settle) {
  const firsts = [];
  for (let i = 0; i < 5; ++i) {
    const context = await browser.newContext({ viewport });
    const page = await context.newPage();
    if (settle) {
      await page.goto('about:blank');
      await sleep(settle);
    }
    await page.goto(address);
    await page.waitForFunction(() => performance.getEntriesByName('floxar-first-picture').length > 0, null, { polling: 5 });
    firsts.push(await page.evaluate(() => performance.getEntriesByName('floxar-first-picture')[0].startTime));
    await context.close();
  }
  firsts.sort((a, b) => a - b);
  return `median ${firsts[2].toFixed(0)} ms (of ${firsts.map((t) => t.toFixed(0)).join(', ')})`;
}
console.log(`navigation to first picture: ${await firstPicture(2000)}`);
console.log(`  in a tab opened that moment, while the browser sets up its window: ${await firstPicture(0)}`);

// A stage played as a player plays it: the first stage of tests/web's
// first_stage.txt (its wall clock seeds it, so Enter goes in at once), its
// pieces laid along the path one each 450 ms in the start delay, then the
// liquid running that path at the normal speed, a square each 8 s.
const stageScript = fs.readFileSync(path.join(driverDir, 'first_stage.txt'), 'utf8').split('\n');
const stageTime = +stageScript.find((l) => l.startsWith('time ')).split(' ')[1];
const laidEnd = stageScript.findIndex((l) => l.startsWith('key A'));  // the script accelerates from here
const pieces = stageScript.slice(0, laidEnd).filter((l) => l.startsWith('click ')).map((l) => l.split(' ').slice(1).map(Number));
// The script's clicks count from the main window's inside: where that lies
// on the game's screen, from the headless runner's main window (its outer
// rectangle, and its inside's size from a picture of it), the frame as wide
// at the bottom as at the sides.
const origin = (() => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'floxar-bench-'));
  fs.writeFileSync(path.join(dir, 'origin.txt'), `time ${stageTime}\nkey Enter\nwait 6000\ndump origin.json\nscreenshot inside.png main\n`);
  execFileSync(path.resolve(build, 'floxar'), ['--headless', '--script', 'origin.txt', '--config-dir', dir], { cwd: dir });
  const [left, , right, bottom] = JSON.parse(fs.readFileSync(path.join(dir, 'origin.json'), 'utf8')).shell.windows.main;
  const png = fs.readFileSync(path.join(dir, 'inside.png'));
  const [width, height] = [png.readUInt32BE(16), png.readUInt32BE(20)];  // from its header
  fs.rmSync(dir, { recursive: true });
  const frame = (right - left - width) / 2;
  return [left + frame, bottom - frame - height];
})();
console.log(`the main window's inside on the game's screen: ${origin.join(', ')}`);
// Where a point of the main window's inside is on the page, in CSS pixels.
const pagePoint = (page, [x, y]) => page.evaluate(([x, y]) => {
  const r = document.getElementById('canvas').getBoundingClientRect(), v = Module.floxarView();
  return [r.left + (x - v.x + 0.5) * r.width / v.w, r.top + (y - v.y + 0.5) * r.height / v.h];
}, [x, y]);
async function playing(muted) {
  const laying = [], running = [];
  for (let i = 0; i < 3; ++i) {
    const context = await browser.newContext({ viewport });
    const page = await context.newPage();
    await page.goto(`${address}&time=${stageTime}`);
    await page.waitForFunction(() => floxarIdle(), null, { polling: 5 });
    await page.keyboard.press('Enter');
    const entered = Date.now();
    const own = await rendererOf(page);
    if (muted) await page.keyboard.press('Control+m');
    await sleep(entered + 6000 - Date.now());  // the setup flight, and most of the start tune
    const lay = async () => {
      for (const piece of pieces) {
        const [x, y] = await pagePoint(page, [piece[0] + origin[0], piece[1] + origin[1]]);
        await page.mouse.click(x, y);
        await sleep(450);
      }
    };
    laying.push((await Promise.all([cpu(s, own), lay()]))[0]);
    await sleep(entered + 28000 - Date.now());  // the start delay is over at 22 s, the Start piece full at 26 s
    running.push(await cpu(s, own));
    const news = await page.evaluate(() => document.getElementById('news').textContent);
    if (news.startsWith('Game over')) throw new Error(`the liquid spilt: the page's stage is not the script's (${news})`);
    await context.close();
  }
  const row = (rows) => `${median(rows.map((r) => r.total))} (of ${rows.map((r) => r.total).join(', ')}; the page's own renderer ${rows.map((r) => r.own).join(', ')})`;
  return { laying: row(laying), running: row(running) };
}
for (const muted of [false, true]) {
  const figures = await playing(muted);
  const how = muted ? ', muted (Ctrl+M)' : '';
  console.log(`browser CPU, laying pieces in the start delay${how}: ${figures.laying}`);
  console.log(`browser CPU, the liquid running${how}: ${figures.running}`);
}

const context = await browser.newContext({ viewport });
const page = await context.newPage();
await page.goto(address);
await page.waitForFunction(() => floxarIdle(), null, { polling: 5 });
const own = await rendererOf(page);
const withOwn = (r) => `${r.total} (the page's own renderer ${r.own})`;
await sleep(s * 1000);  // the engine's first compiles and optimisations settle
console.log(`browser CPU, About box: ${withOwn(await cpu(s, own))}`);
await page.keyboard.press('Enter');
await sleep(7000);  // the setup flight
await page.keyboard.press('Escape');  // pause
await sleep(5000);  // the tune of the stage's start plays on to its end
console.log(`browser CPU, paused: ${withOwn(await cpu(s, own))}`);
await page.keyboard.press('Space');  // play on, then hide the page behind another tab
const other = await context.newPage();
await other.goto('about:blank');
await other.bringToFront();
await sleep(500);
console.log(`browser CPU, hidden (document.hidden ${await page.evaluate(() => document.hidden)}): ${withOwn(await cpu(s, own))}`);
await context.close();
const silent = await browser.newContext({ viewport });
const empty = await silent.newPage();
await empty.goto(address.replace(/floxar\.html.*$/, 'silence.html'));
await sleep(3000);  // the browser sets up the new window
await empty.mouse.click(10, 10);  // a gesture, which lets the context start
const state = await empty.evaluate(() => window.play());
console.log(`browser CPU, an empty page's AudioWorklet playing without a pause (${state}): ${await cpu(s)}   what sound costs while it plays`);
await silent.close();
const drawn = await (await browser.newContext({ viewport })).newPage();
await drawn.goto(address.replace(/floxar\.html.*$/, 'drawing.html'));
await sleep(3000);
console.log(`browser CPU, an empty page putting a 32 x 32 square into a canvas 4 times a second: ${await cpu(s)}   what the game's own pace of pictures costs this browser`);
await browser.close();
server.close();
