// The picture fit and the sharp scaler of every windowed backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/host/scaler.h"

namespace qm::host {
namespace {

TEST(HostScaler, PictureIsTheLargestCentred4To3Rectangle) {
  struct Case {
    int w, h;
    Rect want;
  };
  const Case cases[] = {
      {1280, 960, {0, 0, 1280, 960}},      // exactly 4:3
      {1000, 777, {0, 13, 1000, 750}},     // bars above and below
      {1920, 1080, {240, 0, 1440, 1080}},  // bars left and right
      {641, 480, {0, 0, 640, 480}},        // odd spare column on the right
      {1280, 599, {240, 0, 799, 599}},     // 798.67 wide: the nearest whole pixel
      {602, 1000, {0, 274, 602, 452}},     // 451.5 high: rounded up
      {1, 1, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    const Rect r = FitPicture(c.w, c.h);
    EXPECT_EQ(r.x, c.want.x) << c.w << "x" << c.h;
    EXPECT_EQ(r.y, c.want.y) << c.w << "x" << c.h;
    EXPECT_EQ(r.w, c.want.w) << c.w << "x" << c.h;
    EXPECT_EQ(r.h, c.want.h) << c.w << "x" << c.h;
  }
}

// Each source pixel must get an even share of the output (its weight, the
// sum of its contributions, near the scale factor), mixed only with its
// neighbours at the seams, with a solid core once it is 2 or more pixels wide.
TEST(HostScaler, ScaledPixelsAreEvenAndSharp) {
  const std::pair<int, int> axes[] = {{640, 1280}, {640, 1000}, {640, 960}, {640, 1440},
                                      {640, 2880}, {200, 960},  {200, 750}, {200, 480},
                                      {200, 1080}, {200, 2160}};
  for (const auto& [source, out] : axes) {
    SCOPED_TRACE(testing::Message() << source << " -> " << out);
    const double scale = static_cast<double>(out) / source;
    const auto taps = SharpScaler::AxisTaps(source, out);
    ASSERT_EQ(static_cast<int>(taps.size()), out);
    EXPECT_EQ(taps.front().s0, 0);
    EXPECT_EQ(taps.back().s0, source - 1);
    std::vector<double> weight(source, 0.0);
    std::vector<int> solid(source, 0);
    for (std::size_t i = 0; i < taps.size(); ++i) {
      const auto& t = taps[i];
      if (i > 0) {
        EXPECT_GE(t.s0, taps[i - 1].s0);
      }
      if (t.f == 0) {
        ++solid[t.s0];
        weight[t.s0] += 1;
      } else {
        EXPECT_EQ(t.s1, t.s0 + 1);
        EXPECT_LT(t.f, 256);
        weight[t.s0] += (256 - t.f) / 256.0;
        weight[t.s1] += t.f / 256.0;
      }
    }
    for (int s = 1; s + 1 < source; ++s) {  // the edges lose half a seam
      ASSERT_NEAR(weight[s], scale, 0.2) << "source pixel " << s;
      if (scale >= 2) {
        ASSERT_GE(solid[s], static_cast<int>(scale) - 1) << "source pixel " << s;
      }
      if (std::floor(scale) == scale && scale >= 1) {
        ASSERT_EQ(solid[s], scale) << "whole multiples need no blending";
      }
    }
  }
}

// 640 x 200 colour pixels with two 1-pixel white lines: a column and a row.
std::vector<std::uint32_t> Cross(int col, int row) {
  std::vector<std::uint32_t> src(640 * 200, 0xFF000000u);
  for (int y = 0; y < 200; ++y) src[y * 640 + col] = 0xFFFFFFFFu;
  for (int x = 0; x < 640; ++x) src[row * 640 + x] = 0xFFFFFFFFu;
  return src;
}

// Brightness of an output line summed in white pixels, and how many pixels
// are lit at all.
struct Trace {
  double white = 0;
  int lit = 0;
};
Trace Along(const std::vector<std::uint32_t>& out, int start, int step, int n) {
  Trace t;
  for (int i = 0; i < n; ++i) {
    const std::uint32_t p = out[start + i * step];
    EXPECT_EQ(p >> 24, 0xFFu);
    EXPECT_EQ(p & 0xFF, (p >> 16) & 0xFF);  // grey: no colour fringes
    t.white += (p & 0xFF) / 255.0;
    t.lit += (p & 0xFF) != 0;
  }
  return t;
}

TEST(HostScaler, LinesKeepTheirThicknessWhereverTheyLie) {
  const int w = 1000, h = 750;  // 1.5625 x 3.75 pixels a plane pixel
  SharpScaler scaler;
  scaler.Resize(w, h);
  ASSERT_EQ(scaler.Width(), w);
  ASSERT_EQ(scaler.Height(), h);
  for (int at : {10, 101, 333, 377, 598}) {
    SCOPED_TRACE(at);
    const auto src = Cross(at, at * 199 / 640);
    std::vector<std::uint32_t> out(w * h, 0);
    scaler.Draw(src.data(), out.data(), w);
    const Trace across = Along(out, 5 * w, 1, w);  // meets the column only
    EXPECT_NEAR(across.white, 1.5625, 0.2);
    EXPECT_LE(across.lit, 3);
    const Trace down = Along(out, w - 3, w, h);  // meets the row only
    EXPECT_NEAR(down.white, 3.75, 0.2);
    EXPECT_LE(down.lit, 5);
  }
}

// A change to a few source pixels must redraw everything it reaches and
// leave the rest of the window alone.
TEST(HostScaler, RedrawOfAChangedPartCoversAllItReaches) {
  struct Case {
    int w, h;            // picture
    int x0, y0, x1, y1;  // changed source pixels
  };
  const Case cases[] = {{1000, 750, 100, 20, 107, 20},
                        {1280, 960, 0, 0, 7, 199},
                        {900, 675, 632, 190, 639, 199},
                        {1067, 800, 300, 50, 415, 140}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " " << c.x0 << "," << c.y0);
    SharpScaler scaler;
    scaler.Resize(c.w, c.h);
    std::vector<std::uint32_t> before(640 * 200), after(640 * 200);
    for (int i = 0; i < 640 * 200; ++i) {
      before[i] = after[i] = (i * 2654435761u) % 3 == 0 ? 0xFFFFFFFFu : 0xFF000000u;
    }
    for (int y = c.y0; y <= c.y1; ++y) {
      for (int x = c.x0; x <= c.x1; ++x) after[y * 640 + x] ^= 0x00FFFFFFu;
    }
    std::vector<std::uint32_t> full_before(c.w * c.h), full_after(c.w * c.h);
    scaler.Draw(before.data(), full_before.data(), c.w);
    scaler.Draw(after.data(), full_after.data(), c.w);
    const Rect reach = scaler.Reach(c.x0, c.y0, c.x1, c.y1);
    std::vector<std::uint32_t> partial = full_before;
    scaler.Draw(after.data(), partial.data(), c.w, reach);
    EXPECT_EQ(partial, full_after);  // nothing changed outside the reach
    int changed_inside = 0;
    for (int y = reach.y; y < reach.y + reach.h; ++y) {
      for (int x = reach.x; x < reach.x + reach.w; ++x) {
        changed_inside += full_before[y * c.w + x] != full_after[y * c.w + x];
      }
    }
    // The reach is hardly larger than the change itself.
    EXPECT_GT(changed_inside, 0);
    EXPECT_LE(reach.w, (c.x1 - c.x0 + 1) * c.w / 640 + 4);
    EXPECT_LE(reach.h, (c.y1 - c.y0 + 1) * c.h / 200 + 4);
  }
}

// Only the bytes that differ are redrawn, widened to whole plane bytes.
TEST(HostScaler, ChangedAreaCoversExactlyTheChangedBytes) {
  Plane was{};
  EXPECT_FALSE(ChangedArea(was, was).has_value());
  struct Change {
    int byte_x, y;  // a byte of the plane set to 0x01
  };
  struct Case {
    std::vector<Change> changes;
    Rect want;
  };
  const Case cases[] = {
      {{{0, 0}}, {0, 0, 8, 1}},
      {{{79, 199}}, {632, 199, 8, 1}},
      {{{10, 5}, {3, 50}}, {24, 5, 64, 46}},  // bytes 3..10 of lines 5..50
      {{{40, 0}, {40, 199}}, {320, 0, 8, 200}},
  };
  for (const Case& c : cases) {
    Plane now{};
    for (const Change& ch : c.changes) now[ch.y * kPlaneBytesPerLine + ch.byte_x] = 0x01;
    const std::optional<Rect> got = ChangedArea(now, was);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, c.want) << got->x << "," << got->y << " " << got->w << "x" << got->h;
  }
}

}  // namespace
}  // namespace qm::host
