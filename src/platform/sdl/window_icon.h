// The program's icon on the window itself, for task bars and window lists
// that take it from the window rather than from the menu entry. Made from
// data/app_icon.txt at build time, like the installed icons.
#pragma once

#include <cstdint>

namespace qm::sdl {

inline constexpr int kWindowIconSize = 64;
// Rows top to bottom, 4 bytes a pixel: red, green, blue, alpha.
extern const std::uint8_t kWindowIconRgba[kWindowIconSize * kWindowIconSize * 4];

}  // namespace qm::sdl
