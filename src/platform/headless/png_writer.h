// Writes the plane as a 640x200 PNG in the colours of a display mode.
#pragma once

#include <string>

#include "platform/platform.h"

namespace qm {

// RGB of mode 1 colour c (0 black, 1 cyan, 2 magenta, 3 white).
struct Rgb {
  unsigned char r, g, b;
};
Rgb Mode1Colour(int c);

// Returns false (and leaves no partial file) when the file cannot be written.
bool WritePlanePng(const std::string& path, const Plane& plane, int mode);

}  // namespace qm
