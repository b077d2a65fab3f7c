// What a browser downloads to start the page, brotli-compressed at quality
// 11 as a server would send it, file by file.
// usage: node bench/web_size.mjs [DIR]   (default build/web)
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const dir = process.argv[2] || 'build/web';

function brotli(name) {
  const bytes = fs.readFileSync(path.join(dir, name));
  const packed = zlib.brotliCompressSync(bytes, {
    params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 },
  });
  return { raw: bytes.length, brotli: packed.length };
}

function report(label, names) {
  let raw = 0;
  let packed = 0;
  for (const name of names) {
    const s = brotli(name);
    raw += s.raw;
    packed += s.brotli;
    console.log(`  ${name}: ${(s.raw / 1024).toFixed(1)} KiB, ${(s.brotli / 1024).toFixed(1)} KiB brotli`);
  }
  console.log(`${label}: ${(packed / 1024).toFixed(1)} KiB brotli, ${(raw / 1024).toFixed(1)} KiB as built`);
}

report('hosted page to start', ['index.html', 'quillmere.js', 'quillmere.wasm']);
const later = ['plot.js'].filter((n) => fs.existsSync(path.join(dir, n)));
if (later.length) report('fetched when the plot panel first opens', later);
report('one-file page', ['quillmere.html']);
