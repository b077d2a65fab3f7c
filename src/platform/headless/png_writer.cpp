#include "platform/headless/png_writer.h"

#include <png.h>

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
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kPlaneWidthBits;
  image.height = kPlaneHeight;
  image.format = PNG_FORMAT_RGB;
  // Into memory first: the library's own file writing removes the file it
  // was given when it fails, even a device or a link.
  png_alloc_size_t size = 0;
  if (!png_image_write_get_memory_size(image, size, 0, rgb.data(), 0, nullptr)) return {};
  std::vector<std::uint8_t> png(size);
  if (!png_image_write_to_memory(&image, png.data(), &size, 0, rgb.data(), 0, nullptr)) return {};
  png.resize(size);
  return png;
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
