// Reads an animated GIF back with giflib, for the tests: each frame's place,
// delay and colours, and the picture after each frame.
#pragma once

#include <gif_lib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace qm::testing_gif {

// One image of the animation, its delay in hundredths of a second. `disposal` is recorded for the
// caller and plays no part in building `picture`; the default `transparent` of -1 matches no
// colour index.
struct Frame {
  int x = 0, y = 0, w = 0, h = 0;
  int delay_cs = 0;
  int disposal = 0;
  int transparent = -1;
  int local_colours = 0;               // 0: the global table
  std::vector<std::uint32_t> picture;  // the whole screen after this frame, 0xRRGGBB
};

// `ok` stays false when opening, reading or closing fails, so check it before relying on the rest.
struct Gif {
  bool ok = false;
  int width = 0, height = 0;
  int global_colours = 0;
  bool loops = false;
  std::vector<Frame> frames;
  int TotalDelay() const {
    int sum = 0;
    for (const Frame& f : frames) sum += f.delay_cs;
    return sum;
  }
};

// giflib pulls the bytes through a callback, DGifSlurp loads the whole file, and the images are
// painted in order onto one running screen, copied into each frame. Results are copied out of `g`
// before DGifCloseFile frees it.
inline Gif DecodeGif(const std::string& bytes) {
  struct Reader {
    const std::string* bytes;
    std::size_t at = 0;
  } reader{&bytes};
  // Has no captures, so it converts to giflib's plain function pointer; the reader arrives through
  // UserData. Near the end it returns fewer bytes than asked for, and 0 once none are left.
  auto read = [](GifFileType* g, GifByteType* out, int len) -> int {
    auto* r = static_cast<Reader*>(g->UserData);
    const std::size_t n =
        std::min<std::size_t>(static_cast<std::size_t>(len), r->bytes->size() - r->at);
    std::memcpy(out, r->bytes->data() + r->at, n);
    r->at += n;
    return static_cast<int>(n);
  };
  Gif out;
  int error = 0;
  GifFileType* g = DGifOpen(&reader, read, &error);
  if (g == nullptr) return out;
  if (DGifSlurp(g) != GIF_OK) {
    DGifCloseFile(g, &error);
    return out;
  }
  out.width = g->SWidth;
  out.height = g->SHeight;
  out.global_colours = g->SColorMap ? g->SColorMap->ColorCount : 0;
  for (int i = 0; i < g->ExtensionBlockCount; ++i) {
    const ExtensionBlock& b = g->ExtensionBlocks[i];
    // The length is tested first so that memcmp does not read past a shorter block.
    if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
        std::memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0)
      out.loops = true;
  }
  std::vector<std::uint32_t> screen(static_cast<std::size_t>(out.width) * out.height, 0);
  for (int i = 0; i < g->ImageCount; ++i) {
    const SavedImage& s = g->SavedImages[i];
    Frame f;
    f.x = s.ImageDesc.Left;
    f.y = s.ImageDesc.Top;
    f.w = s.ImageDesc.Width;
    f.h = s.ImageDesc.Height;
    GraphicsControlBlock gcb{};
    // Without a graphics control block the frame keeps its defaults: no delay and no transparent
    // colour.
    if (DGifSavedExtensionToGCB(g, i, &gcb) == GIF_OK) {
      f.delay_cs = gcb.DelayTime;
      f.disposal = gcb.DisposalMode;
      f.transparent = gcb.TransparentColor;
    }
    const ColorMapObject* map = s.ImageDesc.ColorMap ? s.ImageDesc.ColorMap : g->SColorMap;
    f.local_colours = s.ImageDesc.ColorMap ? s.ImageDesc.ColorMap->ColorCount : 0;
    for (int y = 0; y < f.h; ++y) {
      for (int x = 0; x < f.w; ++x) {
        const int index = s.RasterBits[y * f.w + x];
        // Leaves the pixel painted by earlier frames showing.
        if (index == f.transparent) continue;
        const GifColorType c = map->Colors[index];
        // Moves from frame to screen coordinates: on a screen 10 wide, pixel (1, 0) of a frame at
        // (2, 3) lands at 3 * 10 + 2 + 1 = 33.
        screen[static_cast<std::size_t>(f.y + y) * out.width + f.x + x] =
            (static_cast<std::uint32_t>(c.Red) << 16) | (c.Green << 8) | c.Blue;
      }
    }
    f.picture = screen;
    out.frames.push_back(std::move(f));
  }
  // The loop extension is saved with the first image in giflib's reading.
  if (g->ImageCount > 0) {
    const SavedImage& s = g->SavedImages[0];
    for (int i = 0; i < s.ExtensionBlockCount; ++i) {
      const ExtensionBlock& b = s.ExtensionBlocks[i];
      if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
          std::memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0)
        out.loops = true;
    }
  }
  out.ok = DGifCloseFile(g, &error) == GIF_OK;
  return out;
}

}  // namespace qm::testing_gif
