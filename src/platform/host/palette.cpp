#include "platform/host/palette.h"

#include <algorithm>

namespace qm::host {

void PlaneToPixels(const Plane& plane, int mode, std::uint32_t* out, int pitch_px,
                   PaletteKind kind) {
  PlaneLinesToPixels(plane, mode, 0, kPlaneHeight, out, pitch_px, kind);
}

void PlaneLinesToPixels(const Plane& plane, int mode, int y0, int y1, std::uint32_t* out,
                        int pitch_px, PaletteKind kind) {
  // One byte of the plane is always 8 screen pixels: 8 bits in mode 2, four
  // double-width colour pairs in mode 1; so a byte's 8 pixels are looked up.
  std::array<std::array<std::uint32_t, 8>, 256> spread{};
  Plane one{};
  for (int b = 0; b < 256; ++b) {
    one[0] = static_cast<std::uint8_t>(b);
    for (int i = 0; i < 8; ++i) {
      const int x = mode == 1 ? i / 2 : i;
      spread[b][i] = 0xFF000000u | PaletteColour(mode, PlaneColourAt(one, mode, x, 0), kind);
    }
  }
  for (int y = std::max(y0, 0); y < std::min(y1, kPlaneHeight); ++y) {
    const std::uint8_t* line = plane.data() + y * kPlaneBytesPerLine;
    std::uint32_t* dst = out + static_cast<long>(y) * pitch_px;
    for (int i = 0; i < kPlaneBytesPerLine; ++i) {
      std::copy_n(spread[line[i]].data(), 8, dst + 8 * i);
    }
  }
}

}  // namespace qm::host
