// The one PNG encoder: every pixel comes back as it went in, at either
// effort, from a picture with a pitch wider than its lines.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/host/png_encoder.h"
#include "png_decode.h"

namespace qm::host {
namespace {

using testing_png::DecodePng;

TEST(HostPngEncoder, EveryPixelComesBackAtEitherEffort) {
  struct Case {
    int w, h, pitch;
  };
  // The middle case has two spare pixels after each line of 7, so an encoder that took the lines
  // as packed would fail on it.
  const Case cases[] = {{1, 1, 1}, {7, 3, 9}, {640, 200, 640}};
  for (const Case& c : cases) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(c.pitch) * c.h);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      // The product makes neighbouring pixels differ, so a shifted or swapped pixel shows; the top
      // byte is always 0xFF.
      pixels[i] = 0xFF000000u | static_cast<std::uint32_t>((i * 2654435761u) & 0xFFFFFFu);
    }
    for (const PngEffort effort : {PngEffort::Small, PngEffort::Fast}) {
      SCOPED_TRACE(testing::Message()
                   << c.w << "x" << c.h << (effort == PngEffort::Fast ? " fast" : ""));
      unsigned w = 0, h = 0;
      const std::vector<std::uint32_t> back =
          DecodePng(EncodePng(pixels.data(), c.w, c.h, c.pitch, effort), w, h);
      // Fatal checks, since the loop below indexes the decoded pixels by the expected size.
      ASSERT_EQ(w, static_cast<unsigned>(c.w));
      ASSERT_EQ(h, static_cast<unsigned>(c.h));
      for (int y = 0; y < c.h; ++y) {
        for (int x = 0; x < c.w; ++x) {
          // Decoded lines are packed and carry no alpha: in the 7x3 case pixel (0, 1) is back[7]
          // but pixels[9].
          ASSERT_EQ(back[y * c.w + x], pixels[y * c.pitch + x] & 0xFFFFFFu) << x << "," << y;
        }
      }
    }
  }
}

TEST(HostPngEncoder, AnEmptyPictureMakesNoFile) {
  const std::uint32_t pixel = 0;
  EXPECT_EQ(EncodePng(&pixel, 0, 1, 1), "");
  EXPECT_EQ(EncodePng(&pixel, 1, 0, 1), "");
}

}  // namespace
}  // namespace qm::host
