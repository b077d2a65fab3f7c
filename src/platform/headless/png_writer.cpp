#include "platform/headless/png_writer.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace qm {

Rgb Mode1Colour(int c) {
  static constexpr Rgb kPalette[4] = {
      {0, 0, 0}, {0x55, 0xFF, 0xFF}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0xFF}};
  return kPalette[c & 3];
}

bool WritePlanePng(const std::string& path, const Plane& plane, int mode) {
  std::vector<unsigned char> rgb(static_cast<std::size_t>(kPlaneWidthBits) * kPlaneHeight * 3, 0);
  for (int y = 0; y < kPlaneHeight; ++y) {
    const unsigned char* line = &plane[static_cast<std::size_t>(y) * kPlaneBytesPerLine];
    for (int x = 0; x < kPlaneWidthBits; ++x) {
      Rgb c{0, 0, 0};
      if (mode == 2) {
        if ((line[x >> 3] >> (7 - (x & 7))) & 1) c = {255, 255, 255};
      } else if (mode == 1) {
        const int px = x / 2;
        c = Mode1Colour((line[px >> 2] >> (6 - 2 * (px & 3))) & 3);
      }
      unsigned char* o = &rgb[(static_cast<std::size_t>(y) * kPlaneWidthBits + x) * 3];
      o[0] = c.r;
      o[1] = c.g;
      o[2] = c.b;
    }
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kPlaneWidthBits;
  image.height = kPlaneHeight;
  image.format = PNG_FORMAT_RGB;
  // A regular file is written beside its place and renamed over it, so a
  // failed write leaves no partial picture; anything else (a device, a pipe)
  // is written in place and never replaced.
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
    return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
  const std::string tmp = path + ".tmp";
  if (!png_image_write_to_file(&image, tmp.c_str(), 0, rgb.data(), 0, nullptr)) {
    std::remove(tmp.c_str());
    return false;
  }
  return std::rename(tmp.c_str(), path.c_str()) == 0;
}

}  // namespace qm
