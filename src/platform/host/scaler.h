// How a backend shows the plane on a drawable of any size: where the picture
// sits, how it is scaled, and which part must be drawn again after a change.
// Tied to no windowing library.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/platform.h"

namespace qm::host {

// The plane is shown at 4:3 whatever the window's shape.
inline constexpr int kAspectWidth = 4;
inline constexpr int kAspectHeight = 3;

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The largest 4:3 rectangle inside a drawable of w x h pixels, centred; the
// rest of the window is black bars.
Rect FitPicture(int drawable_w, int drawable_h);

// Scales the 640 x 200 picture to a rectangle as an integer blow-up
// (nearest neighbour) followed by a smooth scale to the final size would:
// every plane pixel keeps an even, sharp-edged share of the picture, and
// only the seams between pixels are blended.
class SharpScaler {
 public:
  // Prepares for a picture of w x h pixels (at least 1 x 1).
  void Resize(int w, int h);
  int Width() const { return static_cast<int>(columns_.size()); }
  int Height() const { return static_cast<int>(rows_.size()); }
  // Writes Width() x Height() pixels at `dst`, `dst_pitch_px` apart from
  // line to line, from 640 x 200 pixels at `src`; all 0xFFRRGGBB.
  void Draw(const std::uint32_t* src, std::uint32_t* dst, int dst_pitch_px) const;
  // The same for the output pixels inside `area` only (`dst` is still the
  // picture's top-left corner).
  void Draw(const std::uint32_t* src, std::uint32_t* dst, int dst_pitch_px, const Rect& area) const;
  // The output pixels that source pixels x0..x1, y0..y1 (inclusive) reach:
  // all that must be drawn again when only those changed.
  Rect Reach(int x0, int y0, int x1, int y1) const;

  // Where output pixel i takes its colour: source pixels s0 and s1 mixed
  // with weight f/256 on s1 (f == 0: s0 alone).
  struct Tap {
    int s0 = 0, s1 = 0, f = 0;
    friend bool operator==(const Tap&, const Tap&) = default;
  };
  // The taps of the `out` output pixels of one axis of `source` pixels.
  static std::vector<Tap> AxisTaps(int source, int out);

 private:
  std::vector<Tap> columns_;
  std::vector<Tap> rows_;
};

// The plane pixels that differ between `now` and `was`, widened to whole
// bytes of the plane (8 pixels): x, y, w, h in 640 x 200 pixels. Nothing
// when the two are the same. Cost: one pass over both planes.
std::optional<Rect> ChangedArea(const Plane& now, const Plane& was);

}  // namespace qm::host
