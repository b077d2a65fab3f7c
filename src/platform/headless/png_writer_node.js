// The PNG file writer of the headless driver built for Node (a script
// library of the link): Node's zlib compresses, and a regular file is written
// beside its place and renamed over it, anything else (a device, a pipe) in
// place, as the native driver does.
mergeInto(LibraryManager.library, {
  qm_node_write_png: function (path, rgb, w, h) {
    const fs = require('fs');
    const zlib = require('zlib');
    const file = UTF8ToString(path);
    const line = w * 3;
    const raw = Buffer.alloc((line + 1) * h);  // filter byte 0 before each line
    for (let y = 0; y < h; y++) {
      raw.set(HEAPU8.subarray(rgb + y * line, rgb + (y + 1) * line), y * (line + 1) + 1);
    }
    const table = new Int32Array(256);
    for (let n = 0; n < 256; n++) {
      let c = n;
      for (let k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
      table[n] = c;
    }
    const chunk = (type, data) => {
      const head = Buffer.alloc(8);
      head.writeUInt32BE(data.length, 0);
      head.write(type, 4, 'latin1');
      let c = -1;
      for (let i = 4; i < 8; i++) c = table[(c ^ head[i]) & 0xFF] ^ (c >>> 8);
      for (let i = 0; i < data.length; i++) c = table[(c ^ data[i]) & 0xFF] ^ (c >>> 8);
      const crc = Buffer.alloc(4);
      crc.writeUInt32BE((c ^ -1) >>> 0, 0);
      return Buffer.concat([head, data, crc]);
    };
    const header = Buffer.alloc(13);
    header.writeUInt32BE(w, 0);
    header.writeUInt32BE(h, 4);
    header[8] = 8;  // bits per channel
    header[9] = 2;  // RGB
    const png = Buffer.concat([
      Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
      chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0)),
    ]);
    let regular = true;
    try {
      regular = fs.statSync(file).isFile();
    } catch (e) {
      // not there yet
    }
    try {
      if (!regular) {
        fs.writeFileSync(file, png);
        return 1;
      }
      fs.writeFileSync(file + '.tmp', png);
      fs.renameSync(file + '.tmp', file);
      return 1;
    } catch (e) {
      try {
        fs.unlinkSync(file + '.tmp');
      } catch (e2) {
        // nothing was left
      }
      return 0;
    }
  },
});
