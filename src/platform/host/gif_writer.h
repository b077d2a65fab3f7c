// The GIF file format under GifEncoder's frames: a screen with its global
// colour table, looping for ever, then images of a rectangle each. One
// writer is giflib's (the native builds), one the web builds' script
// library, which has no giflib.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/scaler.h"

namespace qm::host {

// A colour table for the format: 0x00RRGGBB entries.
using GifColours = std::vector<std::uint32_t>;

// No transparent colour in an image.
inline constexpr int kGifOpaque = -1;

class GifWriter {
 public:
  virtual ~GifWriter() = default;
  // Starts a GIF 89a of w x h pixels with the global table `colours`.
  virtual bool Open(int w, int h, const GifColours& colours) = 0;
  // One image over `area`: its colour indexes row by row, its own table
  // (empty: the global one), shown `delay_cs` hundredths, with
  // `transparent` as its transparent index (or kGifOpaque); drawn over what
  // the last image left.
  virtual bool PutImage(const Rect& area, const std::uint8_t* indexes, const GifColours& local,
                        int delay_cs, int transparent) = 0;
  // Ends the file and returns its bytes ("" on failure), or those not yet
  // taken by TakeWritten.
  virtual std::string Close() = 0;
  // The bytes made since the last call, for a file written as it is made;
  // a writer that can only give the whole file at Close gives "".
  virtual std::string TakeWritten() { return {}; }
};

std::unique_ptr<GifWriter> MakeGifWriter();

// The smallest table size the format allows for `colours` entries: a power
// of two, at least 2.
int GifTableSize(std::size_t colours);

}  // namespace qm::host
