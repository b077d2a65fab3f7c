// What the page's plot panel costs while it follows a lesson: the processor
// time of all Chromium processes together during lesson T's first curve
// (561 samples drawn one a clock step, each a step of the series), with the
// panel closed and with it open, in fresh browsers taken in turn. The target
// is under 3 points of one core more with the panel than without.
//
// usage: node bench/web_plot.mjs [WEB_DIR] [SECONDS] [ROUNDS]
//   default build/web, 10 s a measurement, 3 rounds; build the page first
//   (scripts/build-web) and run scripts/test-web once (Chromium, playwright-core).
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { closeBrowser, cpuShare, openBrowser } from './browser_cpu.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const webDir = path.resolve(process.argv[2] ?? path.join(root, 'build/web'));
const seconds = Number(process.argv[3] ?? 10);
const rounds = Number(process.argv[4] ?? 3);

// One fresh browser: lesson T with its default frequencies, the panel open
// or not, measured from 2 s into the first curve.
async function measure(withPlot) {
  const b = await openBrowser('qm-bench-plot-');
  try {
    const page = b.page;
    await page.goto(pathToFileURL(path.join(webDir, 'quillmere.html')).href);
    await page.evaluate(() => window.quillmere.ready);
    if (withPlot) await page.click('#plot-toggle');
    for (const key of ['x', 'x', 't', 'Enter', 'Enter', 'Enter', 'Enter']) {
      await page.keyboard.press(key);
      await page.waitForTimeout(300);
    }
    await page.waitForTimeout(2000);
    const rows0 = await page.evaluate(() => window.quillmere.series().split('\n').length);
    const share = await cpuShare(b, seconds);
    const rows1 = await page.evaluate(() => window.quillmere.series().split('\n').length);
    if (rows1 <= rows0) throw new Error('the series did not grow: lesson T is not drawing');
    return share;
  } finally {
    await closeBrowser(b);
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
