// The headless driver built for Node compresses its PNG files with Node's
// own zlib (a script library of the link; the file is framed by
// host/png_encoder_script.cpp).
mergeInto(LibraryManager.library, {
  qm_png_deflate__deps: ['malloc'],
  qm_png_deflate: function (data, len, fast, out) {
    const zlib = require('zlib');
    const packed = zlib.deflateSync(HEAPU8.subarray(data, data + len), { level: fast ? 1 : 6 });
    const bytes = _malloc(packed.length);
    if (!bytes) return 0;
    HEAPU8.set(packed, bytes);
    setValue(out, bytes, '*');
    return packed.length;
  },
});
