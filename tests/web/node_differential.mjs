// The headless driver built for Node against the native one: each lesson's
// keys from bench/lesson_keys.txt, with the text grid and the screen written
// before every key, must give the same text, the same pixels, the same exit
// status and the same messages in both; and each lesson's --record GIF (giflib
// natively, omggif under Node) the same frames: places, delays and pixels;
// and the same run table and series (--csv, --series) byte for byte.
//
// usage: node node_differential.mjs NATIVE_BINARY NODE_DRIVER_JS
import { execFile } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import omggif from 'omggif';
import { PNG } from 'pngjs';

const run = promisify(execFile);
const here = path.dirname(fileURLToPath(import.meta.url));
const [native, nodeDriver] = process.argv.slice(2).map((p) => path.resolve(p));
if (process.argv.length !== 4) {
  console.error('usage: node node_differential.mjs NATIVE_BINARY NODE_DRIVER_JS');
  process.exit(2);
}

// The lines "L: keys" of the benchmark's key file.
function lessonKeys() {
  const text = fs.readFileSync(path.join(here, '../../bench/lesson_keys.txt'), 'utf8');
  return text.split('\n').filter((l) => /^[A-V]: /.test(l))
    .map((l) => ({ lesson: l[0], keys: l.slice(3).trim() }));
}

// The script with {text}/{shot} before every key (waits are not keys).
export function withSnapshots(keys) {
  const items = keys.match(/\{\{|\}\}|\{[^}]*\}|[^{}]/gs) ?? [];
  let out = '';
  let n = 0;
  for (const item of items) {
    if (!/^\{wait /.test(item)) {
      const name = String(n++).padStart(3, '0');
      out += `{text ${name}.txt}{shot ${name}.png}`;
    }
    out += item;
  }
  return { script: out, snapshots: n };
}

async function runIn(dir, command, args) {
  fs.mkdirSync(dir, { recursive: true });
  try {
    const r = await run(command, args, { cwd: dir, maxBuffer: 1 << 24 });
    return { status: 0, stdout: r.stdout, stderr: r.stderr };
  } catch (e) {
    if (typeof e.code !== 'number') throw e;
    return { status: e.code, stdout: e.stdout, stderr: e.stderr };
  }
}

// Every frame of a GIF as its place, delay and the whole picture after it.
function gifFrames(file) {
  const reader = new omggif.GifReader(new Uint8Array(fs.readFileSync(file)));
  const picture = new Uint8Array(reader.width * reader.height * 4);
  const frames = [];
  for (let i = 0; i < reader.numFrames(); i++) {
    const f = reader.frameInfo(i);
    reader.decodeAndBlitFrameRGBA(i, picture);
    frames.push({ place: [f.x, f.y, f.width, f.height, f.delay, f.disposal].join(','),
                  pixels: Buffer.from(picture) });
  }
  return { size: `${reader.width}x${reader.height}`, loop: reader.loopCount(), frames };
}

function sameRecording(a, b) {
  const ga = gifFrames(a);
  const gb = gifFrames(b);
  if (ga.size !== gb.size || ga.loop !== gb.loop) return `size or loop differ`;
  if (ga.frames.length !== gb.frames.length) {
    return `${ga.frames.length} frames natively, ${gb.frames.length} in Node`;
  }
  for (let i = 0; i < ga.frames.length; i++) {
    if (ga.frames[i].place !== gb.frames[i].place) return `frame ${i} placed or timed apart`;
    if (!ga.frames[i].pixels.equals(gb.frames[i].pixels)) return `frame ${i} pixels differ`;
  }
  return '';
}

function samePixels(a, b) {
  const pa = PNG.sync.read(fs.readFileSync(a));
  const pb = PNG.sync.read(fs.readFileSync(b));
  return pa.width === pb.width && pa.height === pb.height && pa.data.equals(pb.data);
}

async function compareLesson(root, { lesson, keys }) {
  const { script, snapshots } = withSnapshots('{wait 31}' + keys);
  const args = ['--headless', '--keys', script, '--after', '2', '--text', 'end.txt',
                '--screenshot', 'end.png', '--record', 'run.gif', '--csv', 'runs.csv',
                '--series', 'series.csv'];
  const dirs = { native: path.join(root, lesson, 'native'), node: path.join(root, lesson, 'node') };
  const [a, b] = await Promise.all([runIn(dirs.native, native, args),
                                    runIn(dirs.node, process.execPath, [nodeDriver, ...args])]);
  const faults = [];
  if (a.status !== b.status) faults.push(`exit status ${a.status} natively, ${b.status} in Node`);
  if (a.stdout !== b.stdout || a.stderr !== b.stderr) faults.push('different messages');
  const names = ['end'];
  for (let i = 0; i < snapshots; i++) names.push(String(i).padStart(3, '0'));
  for (const name of names) {
    for (const ext of ['txt', 'png']) {
      const fa = path.join(dirs.native, `${name}.${ext}`);
      const fb = path.join(dirs.node, `${name}.${ext}`);
      if (!fs.existsSync(fa) || !fs.existsSync(fb)) {
        faults.push(`${name}.${ext} missing`);
        continue;
      }
      const same = ext === 'txt' ? fs.readFileSync(fa).equals(fs.readFileSync(fb))
                                 : samePixels(fa, fb);
      if (!same) faults.push(`${name}.${ext} differs`);
    }
  }
  for (const name of ['runs.csv', 'series.csv']) {
    const fa = path.join(dirs.native, name);
    const fb = path.join(dirs.node, name);
    if (!fs.existsSync(fa) || !fs.existsSync(fb)) faults.push(`${name} missing`);
    else if (!fs.readFileSync(fa).equals(fs.readFileSync(fb))) faults.push(`${name} differs`);
  }
  const recording = sameRecording(path.join(dirs.native, 'run.gif'),
                                  path.join(dirs.node, 'run.gif'));
  if (recording) faults.push(`recording: ${recording}`);
  return { lesson, snapshots, faults };
}

async function main() {
  const lessons = lessonKeys();
  if (lessons.length !== 22) throw new Error(`${lessons.length} lessons in lesson_keys.txt`);
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'qm-differential-'));
  try {
    const results = [];
    const queue = [...lessons];
    const workers = Array.from({ length: Math.max(1, os.cpus().length) }, async () => {
      while (queue.length > 0) results.push(await compareLesson(root, queue.shift()));
    });
    await Promise.all(workers);
    results.sort((x, y) => x.lesson.localeCompare(y.lesson));
    let failed = 0;
    let shots = 0;
    for (const r of results) {
      shots += r.snapshots + 1;
      if (r.faults.length > 0) {
        failed++;
        console.log(`lesson ${r.lesson}: ${r.faults.slice(0, 5).join('; ')}`);
      }
    }
    console.log(`node differential: ${results.length} lessons, ${shots} screens each as text ` +
                `and picture and a recording each, ${failed} lessons differ`);
    return failed === 0 ? 0 : 1;
  } finally {
    fs.rmSync(root, { recursive: true, force: true });
  }
}

process.exit(await main());
