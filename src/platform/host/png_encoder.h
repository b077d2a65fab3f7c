// The one PNG encoder of every picture the program saves: the headless
// driver's screenshots, the window's and the page's F12 pictures. 8-bit RGB,
// no interlacing. Natively libpng writes the file; the web builds frame it
// here and have it compressed by their script library (Node's zlib under
// Node, the browser's compression stream in the page).
#pragma once

#include <cstdint>
#include <string>

namespace qm::host {

// How hard to compress: Small for files made once (the headless driver),
// Fast where a key press must not hold the lesson up (the window's F12).
enum class PngEffort { Small, Fast };

// w x h pixels 0xFFRRGGBB, `pitch_px` apart from line to line, as the bytes
// of a PNG file; "" when the encoder fails.
std::string EncodePng(const std::uint32_t* pixels, int w, int h, int pitch_px,
                      PngEffort effort = PngEffort::Small);

}  // namespace qm::host
