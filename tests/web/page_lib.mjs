// What the page's tests share: the native driver's pictures, Chromium
// with a profile of its own, the page's screen, typing, and a local server.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';
import { PNG } from 'pngjs';

export const native = path.resolve(process.env.QM_NATIVE ?? '../../build/release/quillmere');
export const webDir = path.resolve(process.env.QM_WEB ?? '../../build/web');
const chromiumPath = process.env.QM_CHROMIUM ?? '/usr/bin/chromium';
export const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'qm-page-'));
process.on('exit', () => fs.rmSync(scratch, { recursive: true, force: true }));
export const oneFile = pathToFileURL(path.join(webDir, 'quillmere.html')).href;

let shots = 0;
export function headlessPixels(keys, more = []) {
  const file = path.join(scratch, `headless-${shots++}.png`);
  execFileSync(native, ['--headless', '--keys', keys, '--after', '2', '--screenshot', file,
                        ...more]);
  return PNG.sync.read(fs.readFileSync(file));
}

export async function openBrowser(options = {}) {
  const profile = fs.mkdtempSync(path.join(scratch, 'profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    headless: true,
    viewport: { width: 1024, height: 768 },
    args: ['--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--no-first-run'],
    ...options,
  });
  const page = context.pages()[0] ?? await context.newPage();
  const messages = [];
  page.on('console', (m) => messages.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => messages.push(`page error: ${e.message}`));
  return { context, page, messages };
}

export async function pagePixels(page) {
  const base64 = await page.evaluate(async () => {
    const blob = await window.quillmere.screenshot();
    const bytes = new Uint8Array(await blob.arrayBuffer());
    let s = '';
    for (const b of bytes) s += String.fromCharCode(b);
    return btoa(s);
  });
  return PNG.sync.read(Buffer.from(base64, 'base64'));
}

export function differingPixels(a, b) {
  if (a.width !== b.width || a.height !== b.height) return Infinity;
  let n = 0;
  for (let i = 0; i < a.data.length; i += 4) {
    if (a.data[i] !== b.data[i] || a.data[i + 1] !== b.data[i + 1] ||
        a.data[i + 2] !== b.data[i + 2]) n++;
  }
  return n;
}

// The page runs on real time: wait until its screen is the expected one.
export async function expectScreen(page, expected, what, timeoutMs = 30000) {
  const end = Date.now() + timeoutMs;
  let diff = Infinity;
  while (Date.now() < end) {
    diff = differingPixels(await pagePixels(page), expected);
    if (diff === 0) return;
    await page.waitForTimeout(100);
  }
  assert.fail(`${what}: ${diff} pixels differ from the headless picture`);
}

// Keys as a person types them, each after the program has read the one before.
export async function type(page, ...keys) {
  for (const key of keys) {
    await page.keyboard.press(key);
    await page.waitForTimeout(250);
  }
}

export async function startPage(page, url) {
  await page.goto(url);
  await page.evaluate(() => window.quillmere.ready);
}

// Waits until `read()` gives what `ok` accepts; fails with the last value.
export async function eventually(read, ok, what, timeoutMs = 10000) {
  const end = Date.now() + timeoutMs;
  let value;
  for (;;) {
    value = await read();
    if (ok(value)) return value;
    if (Date.now() > end) assert.fail(`${what}: got ${JSON.stringify(value)}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

// A server on 127.0.0.1 for the hosted page. `wasmType` is the type the
// program is sent with, `missing` names files it pretends not to have;
// setVersion(mark) makes a new version of the page (index.html ends with
// the comment <!--mark-->).
export async function serve({ wasmType = 'application/wasm', missing = [] } = {}) {
  const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript',
                  '.wasm': wasmType, '.webmanifest': 'application/manifest+json',
                  '.png': 'image/png' };
  let version = '';
  const server = http.createServer((req, res) => {
    const name = path.basename(new URL(req.url, 'http://x').pathname) || 'index.html';
    const file = path.join(webDir, name);
    if (missing.includes(name) || !fs.existsSync(file) || !types[path.extname(name)]) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(name)], 'Cache-Control': 'no-cache' });
    if (name === 'index.html' && version) {
      res.end(fs.readFileSync(file, 'utf8') + `<!--${version}-->\n`);
      return;
    }
    fs.createReadStream(file).pipe(res);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    origin: `http://127.0.0.1:${server.address().port}`,
    setVersion: (mark) => { version = mark; },
    // Gone, as when the network is: nothing answers any more.
    close: () => new Promise((resolve) => {
      server.close(resolve);
      server.closeAllConnections();
    }),
  };
}
