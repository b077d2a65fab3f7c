// Animated GIFs of the screen: each frame only the rectangle that changed,
// shown for as long as the program's clock kept it, with a colour table as
// small as the picture needs. The encoding itself is giflib's.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qm::host {

struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
};

// GIF players hold a frame of 0 or 1 hundredths for a tenth of a second, so
// no frame is shorter than this.
inline constexpr std::int64_t kMinFrameMicros = 20'000;
// The longest delay one frame can carry (65535 hundredths).
inline constexpr std::int64_t kMaxDelayHundredths = 65535;

class GifEncoder {
 public:
  // An animation of w x h pixels that loops for ever.
  GifEncoder(int w, int h);
  ~GifEncoder();
  GifEncoder(const GifEncoder&) = delete;
  GifEncoder& operator=(const GifEncoder&) = delete;

  // The picture from `t_us` on (program microseconds, rising): w x h pixels
  // 0xFFRRGGBB at `pixels`, `pitch_px` apart, of which only `changed`
  // differs from the previous picture (the first is taken whole). The frame
  // before it is shown until `t_us`.
  void Add(const std::uint32_t* pixels, int pitch_px, PixelRect changed, std::int64_t t_us);

  // Ends the animation, its last frame shown until `t_us`, and returns the
  // GIF file's bytes ("" if no frame was added or giflib failed).
  std::string Finish(std::int64_t t_us);

  int Frames() const { return frames_; }
  int Width() const { return w_; }
  int Height() const { return h_; }

 private:
  struct Pending {
    PixelRect area;
    std::vector<std::uint8_t> indexes;
    std::vector<std::uint32_t> colours;  // empty: the global table
    std::int64_t t_us = 0;
  };
  bool Start(const std::vector<std::uint32_t>& colours);
  void WritePending(std::int64_t until_us);
  void WriteImage(const PixelRect& area, const std::uint8_t* indexes,
                  const std::vector<std::uint32_t>& local, int delay_cs, int transparent);

  int w_, h_;
  struct Gif;
  std::unique_ptr<Gif> gif_;
  std::vector<std::uint32_t> global_;
  std::optional<Pending> pending_;
  std::int64_t first_us_ = 0;
  std::int64_t written_cs_ = 0;  // hundredths given to frames so far
  int frames_ = 0;
  bool failed_ = false;
};

}  // namespace qm::host
