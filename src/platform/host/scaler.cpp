/*
 * Places the picture in a drawable, scales the plane to it and finds what to redraw. Resize works
 * out one tap per output column and row, and Draw and Reach only read those lists, so it must run
 * first; until then Draw writes nothing and Reach is empty. For a partial redraw, the rectangle
 * from ChangedArea, turned into inclusive source bounds, goes through Reach to give the area for
 * Draw.
 */
#include "platform/host/scaler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>

namespace qm::host {

Rect FitPicture(int drawable_w, int drawable_h) {
  Rect r;
  if (drawable_w <= 0 || drawable_h <= 0) return r;
  // Cross-multiplied to compare shapes without fractions. A 1920 x 1080 drawable gives 5760 >
  // 4320, so the height rules: 1440 x 1080 at x = 240.
  if (static_cast<long>(drawable_w) * kAspectHeight >
      static_cast<long>(drawable_h) * kAspectWidth) {
    r.h = drawable_h;
    r.w = static_cast<int>((static_cast<long>(drawable_h) * kAspectWidth + kAspectHeight / 2) /
                           kAspectHeight);
  } else {
    r.w = drawable_w;
    r.h = static_cast<int>((static_cast<long>(drawable_w) * kAspectHeight + kAspectWidth / 2) /
                           kAspectWidth);
  }
  r.w = std::clamp(r.w, 1, drawable_w);
  r.h = std::clamp(r.h, 1, drawable_h);
  r.x = (drawable_w - r.w) / 2;
  r.y = (drawable_h - r.h) / 2;
  return r;
}

std::vector<SharpScaler::Tap> SharpScaler::AxisTaps(int source, int out) {
  std::vector<Tap> taps(static_cast<std::size_t>(std::max(out, 1)));
  // Rounded up, so the blown-up line is never shorter than the output. For 200 lines shown on 960,
  // k is 5 and the line is 1000 long; output 4 then has u = 4.1875, which falls between sources 0
  // and 1 and gives f = 48.
  const int k = std::max(1, (out + source - 1) / source);  // the blow-up
  const long blown = static_cast<long>(source) * k;
  for (std::size_t i = 0; i < taps.size(); ++i) {
    // The centre of output pixel i on the blown-up line, in its pixels.
    const double u = (static_cast<double>(i) + 0.5) * blown / taps.size() - 0.5;
    Tap& t = taps[i];
    if (u <= 0) continue;
    const long j0 = static_cast<long>(u);
    const long j1 = std::min(j0 + 1, blown - 1);
    t.s0 = static_cast<int>(std::min(j0, blown - 1) / k);
    t.s1 = static_cast<int>(j1 / k);
    t.f = static_cast<int>(std::lround((u - static_cast<double>(j0)) * 256));
    // An unblended tap is always stored with s1 = s0 and f = 0, so that Draw can spot equal rows
    // by comparing taps and Reach does not count a source that has no weight.
    if (t.s0 == t.s1 || t.f == 0) {
      t.s1 = t.s0;
      t.f = 0;
    } else if (t.f >= 256) {
      t.s0 = t.s1;
      t.f = 0;
    }
  }
  return taps;
}

void SharpScaler::Resize(int w, int h) {
  columns_ = AxisTaps(kPlaneWidthBits, w);
  rows_ = AxisTaps(kPlaneHeight, h);
}

namespace {

// Red and blue share one word, with green done apart, so each channel has eight free bits above
// it. The weights add up to 256, so a channel peaks at 255 * 256 and cannot spill into its
// neighbour.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, int f) {
  const std::uint32_t fb = static_cast<std::uint32_t>(f);
  const std::uint32_t fa = 256 - fb;
  const std::uint32_t rb = (((a & 0xFF00FFu) * fa + (b & 0xFF00FFu) * fb) >> 8) & 0xFF00FFu;
  const std::uint32_t g = (((a & 0x00FF00u) * fa + (b & 0x00FF00u) * fb) >> 8) & 0x00FF00u;
  return 0xFF000000u | rb | g;
}

}  // namespace

namespace {

// Output pixels [first, last) of an axis whose taps touch sources lo..hi.
std::pair<int, int> AxisReach(const std::vector<SharpScaler::Tap>& taps, int lo, int hi) {
  // Both s0 and s1 grow along the axis.
  const auto first = std::partition_point(taps.begin(), taps.end(),
                                          [&](const SharpScaler::Tap& t) { return t.s1 < lo; });
  const auto last = std::partition_point(first, taps.end(),
                                         [&](const SharpScaler::Tap& t) { return t.s0 <= hi; });
  return {static_cast<int>(first - taps.begin()), static_cast<int>(last - taps.begin())};
}

}  // namespace

Rect SharpScaler::Reach(int x0, int y0, int x1, int y1) const {
  const auto [left, right] = AxisReach(columns_, x0, x1);
  const auto [top, bottom] = AxisReach(rows_, y0, y1);
  if (right <= left || bottom <= top) return {};
  return {left, top, right - left, bottom - top};
}

void SharpScaler::Draw(const std::uint32_t* src, std::uint32_t* dst, int dst_pitch_px) const {
  Draw(src, dst, dst_pitch_px, Rect{0, 0, Width(), Height()});
}

void SharpScaler::Draw(const std::uint32_t* src, std::uint32_t* dst, int dst_pitch_px,
                       const Rect& area) const {
  const int x_end = std::min(area.x + area.w, Width());
  const int y_end = std::min(area.y + area.h, Height());
  const int x_begin = std::max(area.x, 0);
  if (x_begin >= x_end) return;
  std::array<std::uint32_t, kPlaneWidthBits> mixed;
  // Starts empty on each call, so the first row of the area is worked out afresh and not copied
  // from what dst held before.
  const Tap* previous = nullptr;
  const std::uint32_t* previous_line = nullptr;
  for (int y = std::max(area.y, 0); y < y_end; ++y) {
    const Tap& r = rows_[static_cast<std::size_t>(y)];
    std::uint32_t* out = dst + static_cast<long>(y) * dst_pitch_px;
    // Most output lines repeat the one above.
    if (previous != nullptr && *previous == r) {
      // Only this span is copied, as the rest of the earlier line may not have been drawn by this
      // call.
      std::copy(previous_line + x_begin, previous_line + x_end, out + x_begin);
      continue;
    }
    const std::uint32_t* line = src + static_cast<long>(r.s0) * kPlaneWidthBits;
    if (r.f != 0) {
      const std::uint32_t* below = src + static_cast<long>(r.s1) * kPlaneWidthBits;
      for (int x = 0; x < kPlaneWidthBits; ++x) mixed[x] = Mix(line[x], below[x], r.f);
      line = mixed.data();
    }
    for (int x = x_begin; x < x_end; ++x) {
      const Tap& c = columns_[static_cast<std::size_t>(x)];
      out[x] = c.f == 0 ? line[c.s0] : Mix(line[c.s0], line[c.s1], c.f);
    }
    previous = &r;
    previous_line = out;
  }
}

std::optional<Rect> ChangedArea(const Plane& now, const Plane& was) {
  int y0 = kPlaneHeight, y1 = -1, b0 = kPlaneBytesPerLine, b1 = -1;
  for (int y = 0; y < kPlaneHeight; ++y) {
    const std::uint8_t* a = now.data() + y * kPlaneBytesPerLine;
    const std::uint8_t* b = was.data() + y * kPlaneBytesPerLine;
    if (std::memcmp(a, b, kPlaneBytesPerLine) == 0) continue;
    y0 = std::min(y0, y);
    y1 = y;
    // The two scans need no bounds check: the memcmp above has shown that some byte of this line
    // differs.
    int first = 0, last = kPlaneBytesPerLine - 1;
    while (a[first] == b[first]) ++first;
    while (a[last] == b[last]) --last;
    b0 = std::min(b0, first);
    b1 = std::max(b1, last);
  }
  if (y1 < 0) return std::nullopt;
  // Bytes become pixels, eight to a byte: changed bytes 3 to 5 give x = 24 and w = 24.
  return Rect{8 * b0, y0, 8 * (b1 - b0 + 1), y1 - y0 + 1};
}

}  // namespace qm::host
