// The colours of the display modes and the plane turned into pixels.
// Every backend and the screenshot writer take their colours from here.
#pragma once

#include <array>
#include <cstdint>

#include "platform/platform.h"

namespace qm::host {

// The classic colours, or paper: dark on white for print and bright rooms.
enum class PaletteKind { Classic, Paper };

// 0x00RRGGBB of each colour index: mode 1 shows 0 black, 1 cyan, 2 magenta,
// 3 white; mode 2 shows 0 black and 1 white.
inline constexpr std::array<std::uint32_t, 4> kMode1Palette = {0x000000, 0x55FFFF, 0xFF55FF,
                                                               0xFFFFFF};
inline constexpr std::array<std::uint32_t, 2> kMode2Palette = {0x000000, 0xFFFFFF};
// Paper: the background white and the lines black; cyan and magenta become
// a dark teal and a dark crimson, which stay apart from each other and from
// black on paper and on a washed-out projector.
inline constexpr std::array<std::uint32_t, 4> kMode1PaperPalette = {0xFFFFFF, 0x00708A, 0xB0105A,
                                                                    0x000000};
inline constexpr std::array<std::uint32_t, 2> kMode2PaperPalette = {0xFFFFFF, 0x000000};

// 0x00RRGGBB of colour index `index` in `mode`; the background (black, or
// white on paper) for mode 0 (text mode, a blank screen) and for an index
// the mode does not have.
constexpr std::uint32_t PaletteColour(int mode, int index,
                                      PaletteKind kind = PaletteKind::Classic) {
  const bool paper = kind == PaletteKind::Paper;
  if (mode == 1 && index >= 0 && index < 4)
    return paper ? kMode1PaperPalette[index] : kMode1Palette[index];
  if (mode == 2 && index >= 0 && index < 2)
    return paper ? kMode2PaperPalette[index] : kMode2Palette[index];
  return paper ? 0xFFFFFF : 0;
}

// Writes the plane as 640 x 200 opaque pixels, 0xFFRRGGBB, `pitch_px` apart
// from line to line, in the colours of `mode`: mode 1 pixels come out twice
// as wide, mode 0 is all background. Cost: one pass over the plane.
void PlaneToPixels(const Plane& plane, int mode, std::uint32_t* out, int pitch_px,
                   PaletteKind kind = PaletteKind::Classic);
// The same for plane lines y0 .. y1-1 only (clamped to the plane; `out` is
// still the top-left pixel of the whole picture): a backend redraws the lines
// that changed.
void PlaneLinesToPixels(const Plane& plane, int mode, int y0, int y1, std::uint32_t* out,
                        int pitch_px, PaletteKind kind = PaletteKind::Classic);

}  // namespace qm::host
