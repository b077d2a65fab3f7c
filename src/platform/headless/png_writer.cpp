#include "platform/headless/png_writer.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/host/palette.h"

namespace qm {

bool WritePlanePng(const std::string& path, const Plane& plane, int mode,
                   host::PaletteKind palette) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kPlaneWidthBits) * kPlaneHeight);
  host::PlaneToPixels(plane, mode, pixels.data(), kPlaneWidthBits, palette);
  std::vector<unsigned char> rgb(pixels.size() * 3);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    rgb[3 * i] = static_cast<unsigned char>(pixels[i] >> 16);
    rgb[3 * i + 1] = static_cast<unsigned char>(pixels[i] >> 8);
    rgb[3 * i + 2] = static_cast<unsigned char>(pixels[i]);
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
