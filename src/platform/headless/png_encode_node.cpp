// Screenshots of the headless driver built for Node, which has no libpng:
// the same pixels as the native driver's, encoded by the Node build's
// script library (png_writer_node.js) through Node's own zlib.
#include <cstdlib>

#include "platform/headless/png_writer.h"

// Encodes `rgb`, w x h 8-bit RGB, as PNG bytes put in `*out` (to be freed);
// returns their number, 0 on failure.
extern "C" int qm_node_encode_png(const unsigned char* rgb, int w, int h, unsigned char** out);

namespace qm {

std::vector<std::uint8_t> EncodeRgbPng(const std::vector<unsigned char>& rgb, int width,
                                       int height) {
  unsigned char* bytes = nullptr;
  const int n = qm_node_encode_png(rgb.data(), width, height, &bytes);
  std::vector<std::uint8_t> png(bytes, bytes + (n > 0 ? n : 0));
  std::free(bytes);
  return png;
}

}  // namespace qm
