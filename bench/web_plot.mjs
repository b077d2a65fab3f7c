// What the page's plot panel costs while it follows a lesson: the processor
// time of all Chromium processes together during lesson T's first curve
// (561 samples drawn one a clock step, each a step of the series), with the
// panel closed and with it open, in fresh browsers taken in turn. The target
// is under 3 points of one core more with the panel than without.
//
// usage: node bench/web_plot.mjs [WEB_DIR] [SECONDS] [ROUNDS]
//   default build/web, 10 s a measurement, 3 rounds; build the page first
//   (scripts/build-web) and run scripts/test-web once (Chromium, playwright-core).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const { chromium } = await import(
  pathToFileURL(path.join(root, 'tests/web/node_modules/playwright-core/index.mjs')).href);
const webDir = path.resolve(process.argv[2] ?? path.join(root, 'build/web'));
const seconds = Number(process.argv[3] ?? 10);
const rounds = Number(process.argv[4] ?? 3);
const ticksPerSecond = 100;  // the kernel's USER_HZ for /proc/PID/stat

// Processor ticks used so far by the process `pid` and all its descendants.
function treeTicks(pid) {
  const stats = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const text = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = text.slice(text.lastIndexOf(')') + 2).split(' ');
      stats.set(Number(entry), { ppid: Number(fields[1]),
                                 ticks: Number(fields[11]) + Number(fields[12]) });
    } catch {
      // gone meanwhile
    }
  }
  const inTree = new Set([pid]);
  for (let grew = true; grew;) {
    grew = false;
    for (const [p, s] of stats) {
      if (!inTree.has(p) && inTree.has(s.ppid)) {
        inTree.add(p);
        grew = true;
      }
    }
  }
  let ticks = 0;
  for (const p of inTree) ticks += stats.get(p)?.ticks ?? 0;
  return ticks;
}

function browserPid(profile) {
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const cmd = fs.readFileSync(`/proc/${entry}/cmdline`, 'utf8');
      if (cmd.includes(`--user-data-dir=${profile}`) && !cmd.includes('--type=')) {
        return Number(entry);
      }
    } catch {
      // gone meanwhile
    }
  }
  throw new Error('no browser process found');
}

// One fresh browser: lesson T with its default frequencies, the panel open
// or not, measured from 2 s into the first curve.
async function measure(withPlot) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'qm-bench-plot-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.QM_CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    viewport: { width: 1280, height: 960 },
    args: ['--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--no-first-run'],
  });
  try {
    const page = context.pages()[0] ?? await context.newPage();
    const pid = browserPid(profile);
    await page.goto(pathToFileURL(path.join(webDir, 'quillmere.html')).href);
    await page.evaluate(() => window.quillmere.ready);
    if (withPlot) await page.click('#plot-toggle');
    for (const key of ['x', 'x', 't', 'Enter', 'Enter', 'Enter', 'Enter']) {
      await page.keyboard.press(key);
      await page.waitForTimeout(300);
    }
    await page.waitForTimeout(2000);
    const rows0 = await page.evaluate(() => window.quillmere.series().split('\n').length);
    const t0 = treeTicks(pid);
    const start = process.hrtime.bigint();
    await page.waitForTimeout(seconds * 1000);
    const wall = Number(process.hrtime.bigint() - start) / 1e9;
    const share = (treeTicks(pid) - t0) / ticksPerSecond / wall * 100;
    const rows1 = await page.evaluate(() => window.quillmere.series().split('\n').length);
    if (rows1 <= rows0) throw new Error('the series did not grow: lesson T is not drawing');
    return share;
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const without = [], withPlot = [];
for (let i = 0; i < rounds; i++) {
  without.push(await measure(false));
  withPlot.push(await measure(true));
}
const a = median(without), b = median(withPlot);
console.log(`lesson T's first curve, ${seconds} s, median of ${rounds}: panel closed ${a.toFixed(2)}%, ` +
            `panel open ${b.toFixed(2)}% of one core; the panel costs ${(b - a).toFixed(2)} points ` +
            `(closed ${without.map((x) => x.toFixed(1)).join(', ')}; open ` +
            `${withPlot.map((x) => x.toFixed(1)).join(', ')})`);
