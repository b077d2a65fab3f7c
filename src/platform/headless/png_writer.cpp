#include "platform/headless/png_writer.h"

#include <vector>

#include "platform/headless/files.h"
#include "platform/host/palette.h"

namespace qm {

std::vector<std::uint8_t> EncodePlanePng(const Plane& plane, int mode, host::PaletteKind palette) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kPlaneWidthBits) * kPlaneHeight);
  host::PlaneToPixels(plane, mode, pixels.data(), kPlaneWidthBits, palette);
  std::vector<unsigned char> rgb(pixels.size() * 3);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    rgb[3 * i] = static_cast<unsigned char>(pixels[i] >> 16);
    rgb[3 * i + 1] = static_cast<unsigned char>(pixels[i] >> 8);
    rgb[3 * i + 2] = static_cast<unsigned char>(pixels[i]);
  }
  return EncodeRgbPng(rgb, kPlaneWidthBits, kPlaneHeight);
}

bool WritePlanePng(const std::string& path, const Plane& plane, int mode, host::PaletteKind palette,
                   std::string* error) {
  const std::vector<std::uint8_t> png = EncodePlanePng(plane, mode, palette);
  std::string reason;
  if (png.empty()) {
    reason = "cannot write " + path + ": the picture could not be encoded";
  } else if (WriteFileSafely(path, png, reason)) {
    return true;
  }
  if (error) *error = reason;
  return false;
}

}  // namespace qm
