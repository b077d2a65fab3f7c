// Screenshots of the headless driver built for Node, which has no libpng:
// the same pixels as the native driver's, encoded by the Node build's
// script library (png_writer_node.js) through Node's own zlib.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/headless/files.h"
#include "platform/headless/png_writer.h"
#include "platform/host/palette.h"

// Encodes `rgb`, w x h 8-bit RGB, as PNG bytes put in `*out` (to be freed);
// returns their number, 0 on failure.
extern "C" int qm_node_encode_png(const unsigned char* rgb, int w, int h, unsigned char** out);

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
  unsigned char* bytes = nullptr;
  const int n = qm_node_encode_png(rgb.data(), kPlaneWidthBits, kPlaneHeight, &bytes);
  std::vector<std::uint8_t> png(bytes, bytes + (n > 0 ? n : 0));
  std::free(bytes);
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
