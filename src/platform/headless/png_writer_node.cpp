// Screenshots of the headless driver built for Node, which has no libpng:
// the same pixels as the native driver's, written by the Node build's
// script library (png_writer_node.js) through Node's own zlib.
#include <cstdint>
#include <vector>

#include "platform/headless/png_writer.h"
#include "platform/host/palette.h"

// Writes `rgb`, w x h 8-bit RGB, as a PNG file; returns 0 on failure.
extern "C" int qm_node_write_png(const char* path, const unsigned char* rgb, int w, int h);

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
  return qm_node_write_png(path.c_str(), rgb.data(), kPlaneWidthBits, kPlaneHeight) != 0;
}

}  // namespace qm
