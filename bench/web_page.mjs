// Measures the page in headless Chromium (Debian's, driven by playwright-core):
// the time from navigation to the first frame, the size of what a server
// sends (brotli), and the processor time of all Chromium processes together
// while the title waits, while the menu waits and while lesson I's pendulum
// swings, at 1280x960. Then the same page on a machine four times slower
// (the DevTools protocol's CPU throttling of the page's process): the first
// frame, how soon a key is answered on the screen, and the share of the
// page's main thread that the menu and the pendulum take.
//
// usage: node bench/web_page.mjs [WEB_DIR] [SECONDS]   (default build/web, 10 s)
// Run it through bench/web_page.sh, which builds the page and installs what
// it needs.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import zlib from 'node:zlib';

import { closeBrowser, cpuShare, openBrowser } from './browser_cpu.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const webDir = path.resolve(process.argv[2] ?? path.join(root, 'build/web'));
const seconds = Number(process.argv[3] ?? 10);

function brotli(file) {
  const bytes = fs.readFileSync(path.join(webDir, file));
  const packed = zlib.brotliCompressSync(bytes, {
    params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 },
  });
  return { raw: bytes.length, brotli: packed.length };
}

async function printCpuShare(b, what) {
  const share = await cpuShare(b, seconds);
  console.log(`${what}: ${share.toFixed(2)}% of one core (all Chromium processes, ${seconds} s)`);
}

// The share of wall time the page's main thread spent on tasks (under
// throttling a task takes as long as it would on the slower machine).
async function taskShare(cdp, b, what) {
  const busy = async () => (await cdp.send('Performance.getMetrics')).metrics
    .find((m) => m.name === 'TaskDuration').value;
  const t0 = await busy();
  const start = process.hrtime.bigint();
  await b.page.waitForTimeout(seconds * 1000);
  const wall = Number(process.hrtime.bigint() - start) / 1e9;
  const share = (await busy() - t0) / wall * 100;
  console.log(`${what}: ${share.toFixed(2)}% of the page's main thread (${seconds} s)`);
}

// Milliseconds from each key's event to the picture it changes, on the
// menu (arrow keys move the highlight).
async function keyAnswers(b, keys) {
  await b.page.evaluate(() => {
    const draw = window.Module.qmPage.draw;
    window.Module.qmPage.draw = (...args) => {
      window.qmDrawnAt = performance.now();
      draw(...args);
    };
    document.addEventListener('keydown', () => { window.qmKeyAt = performance.now(); }, true);
  });
  const times = [];
  for (const key of keys) {
    await b.page.evaluate(() => { window.qmDrawnAt = 0; });
    await b.page.keyboard.press(key);
    const t = await b.page.waitForFunction(() => window.qmDrawnAt > window.qmKeyAt &&
                                           window.qmDrawnAt - window.qmKeyAt, null,
                                           { timeout: 5000 });
    times.push(await t.jsonValue());
    await b.page.waitForTimeout(300);
  }
  return times;
}

async function firstFrame(b, url) {
  await b.page.goto('about:blank');
  await b.page.goto(url);
  return b.page.evaluate(async () => {
    await window.quillmere.ready;
    return performance.now();  // from the start of the navigation
  });
}

function median(values) {
  const v = [...values].sort((a, b) => a - b);
  return v[Math.floor(v.length / 2)];
}

const server = http.createServer((req, res) => {
  const name = path.basename(new URL(req.url, 'http://x').pathname) || 'index.html';
  const type = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
  const file = path.join(webDir, name);
  if (!type[path.extname(name)] || !fs.existsSync(file)) {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { 'Content-Type': type[path.extname(name)] });
  fs.createReadStream(file).pipe(res);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}`;

try {
  let total = 0;
  for (const f of ['index.html', 'quillmere.js', 'quillmere.wasm']) {
    const s = brotli(f);
    total += s.brotli;
    console.log(`${f}: ${(s.raw / 1024).toFixed(1)} KB, ${(s.brotli / 1024).toFixed(1)} KB brotli`);
  }
  console.log(`hosted page in all: ${(total / 1024).toFixed(1)} KB brotli`);
  const one = brotli('quillmere.html');
  console.log(`quillmere.html (one file): ${(one.raw / 1024).toFixed(1)} KB, ` +
              `${(one.brotli / 1024).toFixed(1)} KB brotli`);

  const b = await openBrowser('qm-bench-profile-');
  try {
    for (const [what, url] of [['quillmere.html from file://', pathToFileURL(
      path.join(webDir, 'quillmere.html')).href], ['index.html from 127.0.0.1',
      `${origin}/index.html`]]) {
      await firstFrame(b, url);  // warm: the browser and its caches started
      const times = [];
      for (let i = 0; i < 7; i++) times.push(await firstFrame(b, url));
      console.log(`first frame, ${what}: median ${median(times).toFixed(0)} ms after navigation ` +
                  `(${times.map((t) => t.toFixed(0)).join(', ')})`);
    }

    // The title waits 30 s for a key: measured from a fresh start.
    await b.page.goto(`${origin}/index.html`);
    await b.page.evaluate(() => window.quillmere.ready);
    await b.page.keyboard.press('x');  // dismisses the start overlay only
    await b.page.waitForTimeout(1000);
    await printCpuShare(b, 'title waiting');
    await b.page.keyboard.press('x');
    await b.page.waitForTimeout(1000);
    await printCpuShare(b, 'menu waiting');
    for (const key of ['i', 'Enter', 'Enter', 'Enter']) {
      await b.page.keyboard.press(key);
      await b.page.waitForTimeout(300);
    }
    await b.page.waitForTimeout(1000);
    await printCpuShare(b, "lesson I's pendulum swinging at 1280x960");
  } finally {
    await closeBrowser(b);
  }

  const slow = await openBrowser('qm-bench-profile-');
  try {
    const cdp = await slow.context.newCDPSession(slow.page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    await cdp.send('Performance.enable');
    const url = `${origin}/index.html`;
    await firstFrame(slow, url);
    const times = [];
    for (let i = 0; i < 7; i++) times.push(await firstFrame(slow, url));
    console.log(`4x slower: first frame, index.html from 127.0.0.1: median ${median(times).toFixed(0)} ` +
                `ms after navigation (${times.map((t) => t.toFixed(0)).join(', ')})`);
    await slow.page.keyboard.press('x');
    await slow.page.waitForTimeout(500);
    await slow.page.keyboard.press('x');
    await slow.page.waitForTimeout(1000);
    const answers = await keyAnswers(slow, ['ArrowRight', 'ArrowDown', 'ArrowLeft', 'ArrowUp',
                                            'ArrowRight', 'ArrowLeft', 'ArrowDown']);
    console.log(`4x slower: a key answered on the screen after median ${median(answers).toFixed(0)} ms, ` +
                `at most ${Math.max(...answers).toFixed(0)} ms (a clock step is 54.9 ms; ` +
                `${answers.map((t) => t.toFixed(0)).join(', ')})`);
    await slow.page.waitForTimeout(1000);
    await taskShare(cdp, slow, '4x slower: menu waiting');
    for (const key of ['i', 'Enter', 'Enter', 'Enter']) {
      await slow.page.keyboard.press(key);
      await slow.page.waitForTimeout(500);
    }
    await slow.page.waitForTimeout(1000);
    await taskShare(cdp, slow, "4x slower: lesson I's pendulum swinging at 1280x960");
  } finally {
    await closeBrowser(slow);
  }

  const blank = await openBrowser('qm-bench-profile-');
  try {
    await blank.page.goto('about:blank');
    await blank.page.waitForTimeout(1000);
    await cpuShare(blank, 'for comparison, a blank page');
  } finally {
    await closeBrowser(blank);
  }
} finally {
  server.close();
}
