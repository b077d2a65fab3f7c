// Writes the screen as a 640x200 PNG in the colours of a display mode.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/presentation.h"
#include "platform/platform.h"

namespace qm {

// The screen as PNG bytes (empty if the encoder fails), 640 x 200: a plane
// pixel each (mode 1's pixels twice as wide), the cursor over it if given.
std::vector<std::uint8_t> EncodeScreenPng(const host::Screen& screen);

// Writes the picture with WriteFileSafely: on failure returns false, leaves
// what was at `path` as it was and puts a one-line reason in `error`.
bool WriteScreenPng(const std::string& path, const host::Screen& screen,
                    std::string* error = nullptr);

// The same for a plane without a cursor.
inline bool WritePlanePng(const std::string& path, const Plane& plane, int mode,
                          host::PaletteKind palette = host::PaletteKind::Classic,
                          std::string* error = nullptr) {
  return WriteScreenPng(path, {plane, mode, palette, std::nullopt}, error);
}

}  // namespace qm
