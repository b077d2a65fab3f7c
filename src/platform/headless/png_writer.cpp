/*
 * Turns a screen into 32-bit pixels, has them encoded as PNG in memory, and writes the file only
 * if that gave bytes, so a failed encoding never reaches WriteFileSafely.
 */
#include "platform/headless/png_writer.h"

#include <vector>

#include "platform/headless/files.h"
#include "platform/host/png_encoder.h"

namespace qm {

std::vector<std::uint8_t> EncodeScreenPng(const host::Screen& screen) {
  const std::vector<std::uint32_t> pixels =
      host::ScreenPicture(screen, kPlaneWidthBits, kPlaneHeight);
  const std::string png =
      host::EncodePng(pixels.data(), kPlaneWidthBits, kPlaneHeight, kPlaneWidthBits);
  return std::vector<std::uint8_t>(png.begin(), png.end());
}

bool WriteScreenPng(const std::string& path, const host::Screen& screen, std::string* error) {
  const std::vector<std::uint8_t> png = EncodeScreenPng(screen);
  std::string reason;
  if (png.empty()) {
    reason = "cannot write " + path + ": the picture could not be encoded";
  } else if (WriteFileSafely(path, png, reason)) {
    return true;
  }
  // The reason comes from the branch above or from WriteFileSafely; a caller that passes null
  // learns only that it failed.
  if (error) *error = reason;
  return false;
}

}  // namespace qm
