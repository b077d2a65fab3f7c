// The course in English: every lesson run with its default entries and with
// others, screen by screen beside the Chinese run of the same keys. The
// English grid holds no Chinese, its text never lands on the drawing, and
// the drawing is the Chinese one pixel for pixel.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "app/driver.h"
#include "console/glyphs.h"
#include "lesson_keys.h"
#include "shell/english.h"
#include "shell/lesson_table.h"
#include "temp_files.h"

namespace qm {
namespace {

using test::LessonKeys;
using test::ReadLessonKeys;

// The keys with a text snapshot before every key (the plane comes with it).
std::string WithSnapshots(const std::string& keys) {
  static const std::regex item(R"(\{\{|\}\}|\{[^}]*\}|[^{}])");
  std::string out;
  for (auto it = std::sregex_iterator(keys.begin(), keys.end(), item); it != std::sregex_iterator();
       ++it) {
    const std::string key = it->str();
    if (key.rfind("{wait ", 0) != 0) out += "{text " + test::TempPath("grid.txt") + "}";
    out += key;
  }
  return out;
}

RunResult Run(const std::string& keys, Language language) {
  DriverOptions o;
  o.headless = true;
  o.keys = "{wait 31}" + WithSnapshots(keys);
  o.after_s = 1;
  o.language = language;
  return RunHeadless(o);
}

// Which text cells of a grid hold a character (a Chinese one takes two).
using Cells = std::vector<std::vector<bool>>;
Cells TextCells(const std::vector<std::string>& grid) {
  Cells cells(grid.size(), std::vector<bool>(kMaxTextColumns, false));
  for (std::size_t r = 0; r < grid.size(); ++r) {
    std::size_t col = 0;
    for (std::size_t i = 0; i < grid[r].size() && col < kMaxTextColumns;) {
      const unsigned char b = static_cast<unsigned char>(grid[r][i]);
      const int bytes = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
      const int width = b < 0x80 ? 1 : 2;
      const bool ink = b != ' ';
      for (int k = 0; k < width && col < kMaxTextColumns; ++k) cells[r][col++] = ink;
      i += static_cast<std::size_t>(bytes);
    }
  }
  return cells;
}

bool PlaneBit(const Plane& p, int x, int y) {
  return p[y * kPlaneBytesPerLine + x / 8] >> (7 - x % 8) & 1;
}

// The text cell over plane bit x (a mode-1 column is 16 bits wide).
bool InCell(const Cells& cells, int mode, int x, int y) {
  const std::size_t row = static_cast<std::size_t>(y / 18);
  const std::size_t col = static_cast<std::size_t>(x / (mode == 1 ? 16 : 8));
  return row < cells.size() && cells[row][col];
}

// Not Chinese: ASCII, or the Greek lambda the wavelength is written with.
bool PlainEnglish(const std::string& line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(line[i]);
    if (b < 0x80) continue;
    if (line.compare(i, 2, "λ") != 0) return false;
    ++i;
  }
  return true;
}

void CompareRuns(const LessonKeys& l) {
  SCOPED_TRACE(std::string(1, l.lesson) + ": " + l.keys);
  const RunResult zh = Run(l.keys, Language::kChinese);
  const RunResult en = Run(l.keys, Language::kEnglish);
  ASSERT_EQ(zh.exit_code, 0);
  ASSERT_EQ(en.exit_code, 0);
  ASSERT_EQ(zh.snapshots.size(), en.snapshots.size());
  // The first two screens are the menu, before the letter and before Enter.
  ASSERT_GT(zh.snapshots.size(), 2u);
  for (std::size_t s = 2; s < zh.snapshots.size(); ++s) {
    SCOPED_TRACE("screen before key " + std::to_string(s));
    const Snapshot& a = zh.snapshots[s];
    const Snapshot& b = en.snapshots[s];
    ASSERT_EQ(a.mode, b.mode);
    for (const std::string& line : b.text) ASSERT_TRUE(PlainEnglish(line)) << line;
    const Cells zh_cells = TextCells(a.text), en_cells = TextCells(b.text);
    int overlaps = 0, differences = 0, first_x = -1, first_y = -1;
    for (int y = 0; y < kPlaneHeight; ++y) {
      for (int x = 0; x < kPlaneWidthBits; ++x) {
        // The goal line in the bottom band is a picture of the menu's text
        // (at x 72 of mode 1 or 144 of mode 2: plane bit 144 either way).
        if (y >= 181 && x >= 144 && x < 144 + 320) continue;
        const bool zh_text = InCell(zh_cells, a.mode, x, y);
        const bool en_text = InCell(en_cells, a.mode, x, y);
        const bool drawn = PlaneBit(a.plane, x, y) && !zh_text;
        if (drawn && en_text) ++overlaps;
        if (!zh_text && !en_text && PlaneBit(a.plane, x, y) != PlaneBit(b.plane, x, y)) {
          if (differences++ == 0) first_x = x, first_y = y;
        }
        if (drawn && en_text && overlaps == 1) first_x = x, first_y = y;
      }
    }
    EXPECT_EQ(overlaps, 0) << "English text over the drawing near plane bit (" << first_x << ", "
                           << first_y << ")";
    EXPECT_EQ(differences, 0) << "the drawing differs first at plane bit (" << first_x << ", "
                              << first_y << ")";
    if (overlaps || differences) {
      std::string both;
      for (std::size_t r = 0; r < b.text.size(); ++r) both += a.text[r] + "\n" + b.text[r] + "\n";
      ADD_FAILURE() << "the two grids, row by row:\n" << both;
      return;
    }
  }
}

TEST(EnglishCourse, EveryLessonWithItsDefaultEntries) {
  const std::vector<LessonKeys> lessons = ReadLessonKeys("lesson_keys.txt");
  ASSERT_EQ(lessons.size(), static_cast<std::size_t>(kLessonCount));
  for (const LessonKeys& l : lessons) CompareRuns(l);
}

TEST(EnglishCourse, EveryLessonWithOtherEntries) {
  const std::vector<LessonKeys> lessons = ReadLessonKeys("lesson_keys_other.txt");
  ASSERT_FALSE(lessons.empty());
  for (const LessonKeys& l : lessons) CompareRuns(l);
}

TEST(EnglishCourse, MenuTitlesFitUnderTheHighlightAndGoalLinesTheirRow) {
  MenuTables zh, en;
  LoadMenuTables(zh);
  LoadMenuTables(en, &EnglishCatalogue());
  for (int k = 0; k < kLessonCount; ++k) {
    SCOPED_TRACE(k);
    ASSERT_EQ(en.titles[k].size(), static_cast<std::size_t>(kTitleBytes));
    ASSERT_EQ(en.goals[k].size(), static_cast<std::size_t>(kGoalBytes));
    EXPECT_NE(en.titles[k], zh.titles[k]);
    // One blank, then at most 14 letters: the highlight covers the letter and
    // the title's first 15 columns.
    EXPECT_EQ(en.titles[k][0], ' ');
    EXPECT_LE(en.titles[k].find_last_not_of(' '), 14u) << en.titles[k];
    for (const std::string* s : {&en.titles[k], &en.goals[k]}) EXPECT_TRUE(PlainEnglish(*s)) << *s;
  }
  // Lesson L has no goal line in either language.
  EXPECT_EQ(en.goals['L' - 'A'], std::string(kGoalBytes, ' '));
}

}  // namespace
}  // namespace qm
