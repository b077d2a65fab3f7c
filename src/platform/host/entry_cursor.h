// The number entry's cursor, drawn by the host over the picture (never into
// the Console's plane): an underline while typing overwrites, a taller block
// while it inserts, as text-mode editors showed it.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace qm::host {

// The cursor blinks: this long on, as long off.
inline constexpr std::int64_t kCursorBlinkMicros = 250'000;

// Inverts the cursor's cell rows in `plane` (a copy of the Console's) for a
// cursor at text row `row`, column `col` (1-based, in the mode's columns).
// A cell off the screen, or mode 0, draws nothing.
void DrawEntryCursor(Plane& plane, int mode, const EntryCursor& cursor);

// Whether a blinking cursor that last moved at `moved_us` shows at `now_us`,
// and when that next changes.
bool CursorLit(std::int64_t moved_us, std::int64_t now_us);
std::int64_t CursorNextBlink(std::int64_t moved_us, std::int64_t now_us);

}  // namespace qm::host
