// The native driver's PNG encoder: libpng's simplified API.
#include <png.h>

#include "platform/headless/png_writer.h"

namespace qm {

std::vector<std::uint8_t> EncodeRgbPng(const std::vector<unsigned char>& rgb, int width,
                                       int height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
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

}  // namespace qm
