// How the window shows the plane: where it sits, how it is scaled, which
// colours its bits become. No SDL here, so it can be tested without a display.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace qm::sdl {

// The plane is shown at 4:3 whatever the window's shape.
inline constexpr int kAspectWidth = 4;
inline constexpr int kAspectHeight = 3;

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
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
  static std::vector<Tap> AxisTaps(int source, int out);

 private:
  std::vector<Tap> columns_;
  std::vector<Tap> rows_;
};

// 0x00RRGGBB of the mode 1 colours 0 black, 1 cyan, 2 magenta, 3 white;
// mode 2 shows 0 black and 1 white.
inline constexpr std::array<std::uint32_t, 4> kMode1Colours = {0x000000, 0x55FFFF, 0xFF55FF,
                                                               0xFFFFFF};
inline constexpr std::uint32_t kMode2White = 0xFFFFFF;

// Turns the plane into 640 x 200 opaque pixels, 0xFFRRGGBB, `pitch_px` apart from
// line to line. Mode 1 pixels come out twice as wide; mode 0 is all black.
void PlaneToPixels(const Plane& plane, int mode, std::uint32_t* out, int pitch_px);

}  // namespace qm::sdl
