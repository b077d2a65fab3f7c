// The colours of the display modes and the plane turned into pixels.
// Every backend and the screenshot writer take their colours from here.
#pragma once

#include <array>
#include <cstdint>

#include "platform/platform.h"

namespace qm::host {

// 0x00RRGGBB of each colour index: mode 1 shows 0 black, 1 cyan, 2 magenta,
// 3 white; mode 2 shows 0 black and 1 white.
inline constexpr std::array<std::uint32_t, 4> kMode1Palette = {0x000000, 0x55FFFF, 0xFF55FF,
                                                               0xFFFFFF};
inline constexpr std::array<std::uint32_t, 2> kMode2Palette = {0x000000, 0xFFFFFF};

// 0x00RRGGBB of colour index `index` in `mode`; black for mode 0 (text mode,
// a blank screen) and for an index the mode does not have.
constexpr std::uint32_t PaletteColour(int mode, int index) {
  if (mode == 1 && index >= 0 && index < 4) return kMode1Palette[index];
  if (mode == 2 && index >= 0 && index < 2) return kMode2Palette[index];
  return 0;
}

// Writes the plane as 640 x 200 opaque pixels, 0xFFRRGGBB, `pitch_px` apart
// from line to line, in the colours of `mode`: mode 1 pixels come out twice
// as wide, mode 0 is all black. Cost: one pass over the plane.
void PlaneToPixels(const Plane& plane, int mode, std::uint32_t* out, int pitch_px);

}  // namespace qm::host
