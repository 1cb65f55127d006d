// The web page's figures beside the desktop program's, in one run: the size
// of floxar.wasm and floxar.js, the time from loading the page to the About
// box, and the CPU of the page's renderer process (from /proc) while the
// About box shows and while the game is paused.
//   node bench/web_page.mjs BUILD_WEB SECONDS   (run from tests/web's node_modules: see bench/web_page.sh)
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { createRequire } from 'node:module';

const [buildWeb, seconds = '10', driverDir] = process.argv.slice(2);
const { chromium } = createRequire(path.resolve(driverDir, 'package.json'))('playwright-core');
const hz = 100;  // USER_HZ
const ticks = (pid) => { const f = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' '); return +f[11] + +f[12]; };
const children = (pid) => fs.readdirSync('/proc').filter((p) => /^\d+$/.test(p)).filter((p) => {
  try { return fs.readFileSync(`/proc/${p}/stat`, 'utf8').split(') ')[1].split(' ')[1] === String(pid); } catch { return false; }
});
const descendants = (pid) => children(pid).flatMap((c) => [c, ...descendants(c)]);
const renderers = () => descendants(process.pid).filter((p) => {
  try { return fs.readFileSync(`/proc/${p}/cmdline`, 'utf8').includes('--type=renderer'); } catch { return false; }
});
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
async function cpu(pids, s) {
  const before = pids.map(ticks);
  await sleep(s * 1000);
  const used = pids.map(ticks).reduce((a, t, i) => a + t - before[i], 0);
  return (100 * used / hz / s).toFixed(2) + ' %';
}

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
const server = http.createServer((q, r) => {
  const f = path.join(buildWeb, path.basename(new URL(q.url, 'http://x').pathname));
  if (!types[path.extname(f)] || !fs.existsSync(f)) { r.writeHead(404); r.end(); return; }
  r.writeHead(200, { 'Content-Type': types[path.extname(f)] });
  fs.createReadStream(f).pipe(r);
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'] });
const page = await browser.newPage({ viewport: { width: 1320, height: 1000 } });
await page.goto(`http://127.0.0.1:${server.address().port}/floxar.html`);
await page.waitForFunction(() => floxarIdle(), null, { polling: 5 });
const loaded = await page.evaluate(() => performance.now());
const s = +seconds;
for (const f of ['floxar.wasm', 'floxar.js']) console.log(`${f}: ${fs.statSync(path.join(buildWeb, f)).size} bytes`);
console.log(`load to About box (idle): ${loaded.toFixed(0)} ms`);
console.log(`renderer CPU, first ${s} s of the About box: ${await cpu(renderers(), s)} (the engine still compiles the program)`);
console.log(`renderer CPU, About box, the next ${s} s: ${await cpu(renderers(), s)}`);
await page.keyboard.press('Enter');
await sleep(7000);
await page.keyboard.press('Escape');  // pause
await sleep(500);
console.log(`renderer CPU, first ${s} s paused: ${await cpu(renderers(), s)} (the engine still optimises what the play ran)`);
console.log(`renderer CPU, paused, the next ${s} s: ${await cpu(renderers(), s)}`);
await browser.close();
server.close();
