// The PNG encoder of the headless driver built for Node (a script library
// of the link): Node's zlib compresses; the driver writes the bytes out as
// the native one does.
mergeInto(LibraryManager.library, {
  qm_node_encode_png__deps: ['malloc'],
  qm_node_encode_png: function (rgb, w, h, out) {
    const zlib = require('zlib');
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
    const bytes = _malloc(png.length);
    if (!bytes) return 0;
    HEAPU8.set(png, bytes);
    setValue(out, bytes, '*');
    return png.length;
  },
});
