// The colours of the modes and the decoding of the plane.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/host/palette.h"

namespace qm::host {
namespace {

TEST(HostPalette, PlaneColoursPerMode) {
  Plane plane{};
  plane[0] = 0b00011011;  // mode 1: colours 0 1 2 3; mode 2: 0 0 0 1 1 0 1 1
  std::vector<std::uint32_t> px(640 * 200, 1);
  const std::uint32_t k = 0xFF000000u, c = 0xFF55FFFFu, m = 0xFFFF55FFu, w = 0xFFFFFFFFu;
  PlaneToPixels(plane, 1, px.data(), 640);
  EXPECT_EQ(std::vector<std::uint32_t>(px.begin(), px.begin() + 9),
            (std::vector<std::uint32_t>{k, k, c, c, m, m, w, w, k}));
  PlaneToPixels(plane, 2, px.data(), 640);
  EXPECT_EQ(std::vector<std::uint32_t>(px.begin(), px.begin() + 9),
            (std::vector<std::uint32_t>{k, k, k, w, w, k, w, w, k}));
  PlaneToPixels(plane, 0, px.data(), 640);  // text mode shows nothing
  EXPECT_TRUE(std::all_of(px.begin(), px.end(), [&](auto p) { return p == k; }));
}

// Lines converted alone are those of the whole conversion; the others are
// left as they were, and a range past the plane's edges stops at them.
TEST(HostPalette, PlaneLinesAloneAsInTheWholePicture) {
  Plane plane{};
  for (std::size_t i = 0; i < plane.size(); ++i) plane[i] = static_cast<std::uint8_t>(i * 37 + 11);
  std::vector<std::uint32_t> whole(640 * 200);
  PlaneToPixels(plane, 1, whole.data(), 640, PaletteKind::Paper);
  struct Case {
    int y0, y1, first, last;  // asked, and the lines that must be written
  };
  const Case cases[] = {{0, 1, 0, 0},  {57, 60, 57, 59},     {199, 200, 199, 199},
                        {-5, 2, 0, 1}, {198, 400, 198, 199}, {120, 120, 1, 0}};
  constexpr std::uint32_t kUntouched = 0x12345678;
  for (const Case& c : cases) {
    std::vector<std::uint32_t> px(640 * 200, kUntouched);
    PlaneLinesToPixels(plane, 1, c.y0, c.y1, px.data(), 640, PaletteKind::Paper);
    for (int y = 0; y < 200; ++y) {
      const bool written = y >= c.first && y <= c.last;
      for (int x = 0; x < 640; x += 7) {
        const std::uint32_t got = px[y * 640 + x];
        ASSERT_EQ(got, written ? whole[y * 640 + x] : kUntouched)
            << "lines " << c.y0 << ".." << c.y1 << " at " << x << "," << y;
      }
    }
  }
}

// The last byte of the last line, and what lies just past the plane's edges.
TEST(HostPalette, PlaneDecodingAtTheEdges) {
  Plane plane{};
  plane[0] = 0x80;                 // mode 2 pixel (0, 0); mode 1 pixel (0, 0) colour 2
  plane[plane.size() - 1] = 0x03;  // mode 2 pixels (638, 199), (639, 199); mode 1 (319, 199)
  struct Case {
    int mode, x, y, want;
  };
  const Case cases[] = {
      {2, 0, 0, 1},     {2, 1, 0, 0},     {2, 639, 199, 1}, {2, 638, 199, 1}, {2, 637, 199, 0},
      {2, 640, 199, 0}, {2, -1, 0, 0},    {2, 0, -1, 0},    {2, 639, 200, 0}, {1, 0, 0, 2},
      {1, 319, 199, 3}, {1, 318, 199, 0}, {1, 320, 199, 0}, {1, 639, 199, 0}, {0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlaneColourAt(plane, c.mode, c.x, c.y), c.want)
        << "mode " << c.mode << " (" << c.x << ", " << c.y << ")";
  }
  // Lines land `pitch_px` apart, and nothing between them is touched.
  const int pitch = 700;
  std::vector<std::uint32_t> px(static_cast<std::size_t>(pitch) * 200, 7);
  PlaneToPixels(plane, 2, px.data(), pitch);
  EXPECT_EQ(px[0], 0xFFFFFFFFu);
  EXPECT_EQ(px[640], 7u);
  EXPECT_EQ(px[pitch - 1], 7u);
  EXPECT_EQ(px[pitch], 0xFF000000u);
  EXPECT_EQ(px[199 * pitch + 639], 0xFFFFFFFFu);
  EXPECT_EQ(px[199 * pitch + 637], 0xFF000000u);
}

TEST(HostPalette, ColoursOfEachMode) {
  EXPECT_EQ(PaletteColour(1, 1), 0x55FFFFu);
  EXPECT_EQ(PaletteColour(1, 2), 0xFF55FFu);
  EXPECT_EQ(PaletteColour(1, 3), 0xFFFFFFu);
  EXPECT_EQ(PaletteColour(2, 1), 0xFFFFFFu);
  EXPECT_EQ(PaletteColour(2, 2), 0u);  // mode 2 has two colours
  EXPECT_EQ(PaletteColour(0, 1), 0u);  // text mode is blank
}

// The contrast ratio of two 0xRRGGBB colours as the accessibility
// guidelines define it: (L1 + 0.05) / (L2 + 0.05) of their relative
// luminances.
double ContrastRatio(std::uint32_t a, std::uint32_t b) {
  auto luminance = [](std::uint32_t rgb) {
    auto channel = [](std::uint32_t v) {
      const double c = v / 255.0;
      return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel((rgb >> 16) & 0xFF) + 0.7152 * channel((rgb >> 8) & 0xFF) +
           0.0722 * channel(rgb & 0xFF);
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(HostPalette, ContrastRatioOfKnownPairs) {
  EXPECT_NEAR(ContrastRatio(0xFFFFFF, 0x000000), 21.0, 1e-9);
  EXPECT_NEAR(ContrastRatio(0x777777, 0xFFFFFF), 4.48, 0.01);  // the usual near miss
  EXPECT_NEAR(ContrastRatio(0x123456, 0x123456), 1.0, 1e-9);
}

// Text, lines and figures are drawn in every colour but the background's,
// on the background: each must stand out from it by at least 4.5:1 (what
// text needs; lines and figures need 3:1), in both palettes.
TEST(HostPalette, EveryColourStandsOutFromTheBackground) {
  for (const PaletteKind kind : {PaletteKind::Classic, PaletteKind::Paper}) {
    for (const int mode : {1, 2}) {
      const std::uint32_t background = PaletteColour(mode, 0, kind);
      for (int index = 1; index < (mode == 1 ? 4 : 2); ++index) {
        EXPECT_GE(ContrastRatio(PaletteColour(mode, index, kind), background), 4.5)
            << "mode " << mode << " colour " << index
            << (kind == PaletteKind::Paper ? " on paper" : "");
      }
    }
  }
}

}  // namespace
}  // namespace qm::host
