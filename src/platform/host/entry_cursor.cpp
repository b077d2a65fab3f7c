#include "platform/host/entry_cursor.h"

namespace qm::host {
namespace {

// Text rows are 18 lines apart and their glyphs stand on lines 1..16.
constexpr int kRowPitch = 18;
constexpr int kGlyphBottom = 16;
constexpr int kUnderlineLines = 2;
constexpr int kBlockLines = 8;

}  // namespace

void DrawEntryCursor(Plane& plane, int mode, const EntryCursor& c) {
  const int columns = mode == 1 ? 40 : mode == 2 ? 80 : 0;
  if (c.col < 1 || c.col > columns || c.row < 1) return;
  const int bottom = kRowPitch * (c.row - 1) + kGlyphBottom;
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
