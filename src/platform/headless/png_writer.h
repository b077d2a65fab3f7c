// Writes the plane as a 640x200 PNG in the colours of a display mode.
#pragma once

#include <string>

#include "platform/host/palette.h"
#include "platform/platform.h"

namespace qm {

// Returns false (and leaves no partial file) when the file cannot be written.
bool WritePlanePng(const std::string& path, const Plane& plane, int mode,
                   host::PaletteKind palette = host::PaletteKind::Classic);

}  // namespace qm
