#include "platform/host/entry_cursor.h"

namespace qm::host {
namespace {

constexpr int kUnderlineLines = 2;
constexpr int kBlockLines = 8;

}  // namespace

void DrawEntryCursor(Plane& plane, int mode, const EntryCursor& c) {
  if (mode != 1 && mode != 2) return;
  if (c.col < 1 || c.col > TextColumns(mode) || c.row < 1) return;
  // The cursor's foot is the glyphs' bottom line.
  const int bottom = kTextRowPitch * (c.row - 1) + kGlyphTop + kGlyphLines - 1;
  if (bottom >= kPlaneHeight) return;
  const int lines = c.insert ? kBlockLines : kUnderlineLines;
  // A cell is 8 pixels wide: one byte of the plane in mode 2, two in mode 1,
  // where inverting both bits of a pixel turns each colour into its
  // opposite and the cursor shows on any of them.
  const int bytes = mode == 1 ? 2 : 1;
  for (int y = bottom - lines + 1; y <= bottom; ++y) {
    std::uint8_t* at = plane.data() + y * kPlaneBytesPerLine + (c.col - 1) * bytes;
    for (int b = 0; b < bytes; ++b) at[b] ^= 0xFF;
  }
}

bool CursorLit(std::int64_t moved_us, std::int64_t now_us) {
  if (now_us <= moved_us) return true;
  return ((now_us - moved_us) / kCursorBlinkMicros) % 2 == 0;
}

std::int64_t CursorNextBlink(std::int64_t moved_us, std::int64_t now_us) {
  if (now_us < moved_us) return moved_us + kCursorBlinkMicros;
  return moved_us + ((now_us - moved_us) / kCursorBlinkMicros + 1) * kCursorBlinkMicros;
}

}  // namespace qm::host
