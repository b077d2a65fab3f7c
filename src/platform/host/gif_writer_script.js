// The web builds' GIF writer (a script library of the link), over omggif's
// GifWriter, which the build puts before the program. Images are kept until
// the end, when the size of the file is known well enough to write it.
mergeInto(LibraryManager.library, {
  $qmGifs: { next: 1, open: {} },

  qm_gif_open__deps: ['$qmGifs'],
  qm_gif_open: function (w, h, colours, count) {
    const id = qmGifs.next++;
    qmGifs.open[id] = {
      w: w, h: h,
      palette: Array.from(HEAPU32.subarray(colours >> 2, (colours >> 2) + count)),
      images: [],
    };
    return id;
  },

  qm_gif_put__deps: ['$qmGifs'],
  qm_gif_put: function (id, x, y, w, h, indexes, local, count, delay, transparent) {
    const gif = qmGifs.open[id];
    if (!gif) return 0;
    gif.images.push({
      x: x, y: y, w: w, h: h,
      indexes: HEAPU8.slice(indexes, indexes + w * h),
      palette: count > 0 ? Array.from(HEAPU32.subarray(local >> 2, (local >> 2) + count)) : null,
      delay: delay,
      transparent: transparent >= 0 ? transparent : null,
    });
    return 1;
  },

  qm_gif_close__deps: ['$qmGifs', 'malloc'],
  qm_gif_close: function (id, out) {
    const gif = qmGifs.open[id];
    delete qmGifs.open[id];
    if (!gif) return -1;
    try {
      // LZW codes are at most 12 bits a pixel, in blocks of 255 bytes.
      let room = 1024 + 3 * gif.palette.length;
      for (const im of gif.images) room += 1024 + 3 * 256 + Math.ceil(im.w * im.h * 1.5 * 256 / 255);
      const buf = new Uint8Array(room);
      const writer = new GifWriter(buf, gif.w, gif.h, { palette: gif.palette, loop: 0 });
      for (const im of gif.images) {
        writer.addFrame(im.x, im.y, im.w, im.h, im.indexes, {
          palette: im.palette, delay: im.delay, disposal: 1, transparent: im.transparent,
        });
      }
      const n = writer.end();
      const at = _malloc(n);
      if (!at) return -1;
      HEAPU8.set(buf.subarray(0, n), at);
      HEAPU32[out >> 2] = at;
      return n;
    } catch (e) {
      return -1;
    }
  },
});
