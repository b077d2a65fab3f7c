// The entry cursor drawn over a copy of the plane, and its blink.
#include <gtest/gtest.h>

#include "platform/host/entry_cursor.h"

namespace qm::host {
namespace {

// The plane bytes that differ, as (line, byte) pairs.
std::vector<std::pair<int, int>> Changed(const Plane& a, const Plane& b) {
  std::vector<std::pair<int, int>> out;
  for (int i = 0; i < static_cast<int>(a.size()); ++i) {
    if (a[i] != b[i]) out.emplace_back(i / kPlaneBytesPerLine, i % kPlaneBytesPerLine);
  }
  return out;
}

// The pairs come out line by line, then byte by byte, the order in which Changed scans the plane,
// so the two lists can be compared directly.
std::vector<std::pair<int, int>> Cells(int first_line, int last_line, int first_byte, int bytes) {
  std::vector<std::pair<int, int>> out;
  for (int y = first_line; y <= last_line; ++y)
    for (int b = 0; b < bytes; ++b) out.emplace_back(y, first_byte + b);
  return out;
}

TEST(HostEntryCursor, UnderlineOrBlockAtTheCell) {
  struct Case {
    const char* what;
    int mode;
    EntryCursor cursor;
    std::vector<std::pair<int, int>> bytes;
  };
  const Case cases[] = {
      {"overwrite, first cell", 2, {1, 1, false}, Cells(15, 16, 0, 1)},
      {"insert, first cell", 2, {1, 1, true}, Cells(9, 16, 0, 1)},
      {"overwrite, last cell of mode 2", 2, {11, 80, false}, Cells(195, 196, 79, 1)},
      {"insert, row 3 column 25", 2, {3, 25, true}, Cells(45, 52, 24, 1)},
      {"mode 1: a cell is two bytes", 1, {2, 40, false}, Cells(33, 34, 78, 2)},
      {"mode 1 insert", 1, {1, 2, true}, Cells(9, 16, 2, 2)},
      {"column 0", 2, {1, 0, false}, {}},
      {"column 81 in mode 2", 2, {1, 81, false}, {}},
      {"column 41 in mode 1", 1, {1, 41, false}, {}},
      {"row 12, below the screen", 2, {12, 1, true}, {}},
      {"row 0", 2, {0, 1, false}, {}},
      {"text mode shows none", 0, {1, 1, false}, {}},
  };
  for (const Case& c : cases) {
    Plane plane{};
    // A varied pattern tells inverting from setting: on an all-zero plane, both would give 0xFF.
    for (std::size_t i = 0; i < plane.size(); ++i) plane[i] = static_cast<std::uint8_t>(i * 7);
    const Plane before = plane;
    DrawEntryCursor(plane, c.mode, c.cursor);
    // An inverted byte always differs from the old one, so this finds missing bytes as well as
    // stray ones.
    EXPECT_EQ(Changed(plane, before), c.bytes) << c.what;
    for (const auto& [y, b] : c.bytes) {
      const int i = y * kPlaneBytesPerLine + b;
      // The ~ works on an int and gives a negative number, so without the cast it could never
      // equal a plane byte.
      EXPECT_EQ(plane[i], static_cast<std::uint8_t>(~before[i])) << c.what << ": inverted";
    }
  }
}

TEST(HostEntryCursor, BlinksFromTheMomentItMoved) {
  const std::int64_t moved = 1'000'000;
  struct Case {
    std::int64_t now;
    bool lit;
    std::int64_t next;
  };
  // Each phase includes its start and excludes its end, and the next blink is always later than
  // now. A time before the move counts as the first lit phase, so the cursor does not vanish.
  const Case cases[] = {
      {moved, true, moved + kCursorBlinkMicros},
      {moved + kCursorBlinkMicros - 1, true, moved + kCursorBlinkMicros},
      {moved + kCursorBlinkMicros, false, moved + 2 * kCursorBlinkMicros},
      {moved + 2 * kCursorBlinkMicros, true, moved + 3 * kCursorBlinkMicros},
      {moved - 5, true, moved + kCursorBlinkMicros},  // a clock read just before
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.now - moved);
    EXPECT_EQ(CursorLit(moved, c.now), c.lit);
    EXPECT_EQ(CursorNextBlink(moved, c.now), c.next);
  }
}

}  // namespace
}  // namespace qm::host
