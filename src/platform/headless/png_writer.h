// Writes the plane as a 640x200 PNG in the colours of a display mode.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/palette.h"
#include "platform/platform.h"

namespace qm {

// Encodes w x h 8-bit RGB as PNG bytes (empty if the encoder fails): libpng
// natively, Node's zlib in the Node build.
std::vector<std::uint8_t> EncodeRgbPng(const std::vector<unsigned char>& rgb, int width,
                                       int height);

// The picture as PNG bytes (empty if the encoder fails).
std::vector<std::uint8_t> EncodePlanePng(const Plane& plane, int mode,
                                         host::PaletteKind palette = host::PaletteKind::Classic);

// Writes the picture with WriteFileSafely: on failure returns false, leaves
// what was at `path` as it was and puts a one-line reason in `error`.
bool WritePlanePng(const std::string& path, const Plane& plane, int mode,
                   host::PaletteKind palette = host::PaletteKind::Classic,
                   std::string* error = nullptr);

}  // namespace qm
