// The native PNG encoder: libpng's simplified API.
#include <png.h>

#include <vector>

#include "platform/host/png_encoder.h"

namespace qm::host {

std::string EncodePng(const std::uint32_t* pixels, int w, int h, int pitch_px, PngEffort effort) {
  if (w <= 0 || h <= 0) return {};
  std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3);
  unsigned char* out = rgb.data();
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* row = pixels + static_cast<std::size_t>(y) * pitch_px;
    for (int x = 0; x < w; ++x) {
      *out++ = static_cast<unsigned char>(row[x] >> 16);
      *out++ = static_cast<unsigned char>(row[x] >> 8);
      *out++ = static_cast<unsigned char>(row[x]);
    }
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_RGB;
  if (effort == PngEffort::Fast) image.flags = PNG_IMAGE_FLAG_FAST;
  // Into memory: the library's own file writing removes the file it was
  // given when it fails, even a device or a link.
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr)) return {};
  std::string png(size, '\0');
  if (!png_image_write_to_memory(&image, png.data(), &size, 0, rgb.data(), 0, nullptr)) return {};
  png.resize(size);
  return png;
}

}  // namespace qm::host
