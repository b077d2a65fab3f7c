// Shared by the page benchmarks: Debian's Chromium (driven by playwright-core)
// in a fresh profile of its own, and the processor time of all its processes
// together.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const { chromium } = await import(
  pathToFileURL(path.join(root, 'tests/web/node_modules/playwright-core/index.mjs')).href);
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

// The browser's own process: the one started with this profile folder.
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

// A fresh headless browser at 1280x960, its profile in a new temporary
// folder named from `prefix`: { context, page, profile, pid }.
export async function openBrowser(prefix) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.QM_CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    viewport: { width: 1280, height: 960 },
    args: ['--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--no-first-run'],
  });
  const page = context.pages()[0] ?? await context.newPage();
  return { context, page, profile, pid: browserPid(profile) };
}

export async function closeBrowser(b) {
  await b.context.close();
  fs.rmSync(b.profile, { recursive: true, force: true });
}

// The processor time of all the browser's processes over the next `seconds`,
// as a percentage of one core.
export async function cpuShare(b, seconds) {
  const t0 = treeTicks(b.pid);
  const start = process.hrtime.bigint();
  await b.page.waitForTimeout(seconds * 1000);
  const wall = Number(process.hrtime.bigint() - start) / 1e9;
  return (treeTicks(b.pid) - t0) / ticksPerSecond / wall * 100;
}
