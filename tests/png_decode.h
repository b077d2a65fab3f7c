// Reads a PNG back with libpng, for the tests: its pixels as 0xRRGGBB,
// row by row, and its size; empty when it is not a PNG.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qm::testing_png {

namespace detail {
inline std::vector<std::uint32_t> Finish(png_image& image, unsigned& w, unsigned& h) {
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
  png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr);
  w = image.width;
  h = image.height;
  std::vector<std::uint32_t> px(rgb.size() / 3);
  for (std::size_t i = 0; i < px.size(); ++i)
    px[i] = (rgb[3 * i] << 16) | (rgb[3 * i + 1] << 8) | rgb[3 * i + 2];
  return px;
}
}  // namespace detail

inline std::vector<std::uint32_t> DecodePng(const std::string& bytes, unsigned& w, unsigned& h) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return {};
  return detail::Finish(image, w, h);
}

inline std::vector<std::uint32_t> ReadPng(const std::string& path, unsigned& w, unsigned& h) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  return detail::Finish(image, w, h);
}

}  // namespace qm::testing_png
