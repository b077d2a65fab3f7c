// The lesson table, the key bar and the menu's keys, through the whole program.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "scenario.h"
#include "shell/lesson_table.h"
#include "shell/lessons.h"

namespace qm {
namespace {

using test::Bit;
using test::Row;
using test::RunFromMenu;

// The entry whose highlight is on: the bar inverts the blank top line of
// the entry's text row.
int HighlightedLesson(const RunResult& r) {
  int found = 0;
  for (int k = 1; k <= kLessonCount; ++k) {
    const int hx = ((k - 1) % 3) * 200 + 39, hy = ((k - 1) / 3) * 18 + 18;
    bool all = true;
    for (int x = hx; x < hx + 128; ++x) all = all && Bit(r, x, hy);
    if (all) {
      EXPECT_EQ(found, 0) << "two highlights";
      found = k;
    }
  }
  return found;
}

// The key cell whose icon is shown inverted against the decoded key bar.
int MarkedCell(const RunResult& r) {
  MenuTables t;
  LoadMenuTables(t);
  auto bar = [&](int x, int y) {
    return (t.key_bar.byte(static_cast<std::size_t>(y) * 71 + x / 8) >> (7 - x % 8)) & 1;
  };
  int found = 0;
  for (int k = 1; k <= kLessonCount; ++k) {
    bool inverted = true;
    for (int y = 0; y < 20; ++y)
      for (int x = 24 * k + 16; x < 24 * k + 40; ++x)
        inverted = inverted && Bit(r, x, 180 + y) != bar(x, y);
    if (inverted) {
      EXPECT_EQ(found, 0) << "two marks";
      found = k;
    }
  }
  return found;
}

TEST(LessonTable, TitlesAndGoalsHaveTheirWidths) {
  MenuTables t;
  LoadMenuTables(t);
  for (int k = 0; k < kLessonCount; ++k) {
    EXPECT_EQ(t.titles[k].size(), 19u) << k + 1;
    EXPECT_EQ(t.goals[k].size(), 40u) << k + 1;
  }
  EXPECT_EQ(t.goals[11], std::string(40, ' '));
  EXPECT_EQ(Gb2312ToUtf8(t.titles[8]), " 单摆运动          ");
}

// One row a lesson: the letters run A..V in menu order, and no procedure or
// fault mark is given to two lessons.
TEST(LessonTable, EachRowHoldsItsOwnLetterProcedureAndMark) {
  std::set<void (*)(LessonFrame&)> procedures;
  std::set<std::string> marks;
  for (int k = 0; k < kLessonCount; ++k) {
    const LessonRow& row = LessonTable()[k];
    EXPECT_EQ(row.letter, 'A' + k);
    EXPECT_NE(row.procedure, nullptr) << row.letter;
    EXPECT_EQ(std::string(row.fault_mark).rfind("Lesson", 0), 0u) << row.fault_mark;
    procedures.insert(row.procedure);
    marks.insert(row.fault_mark);
  }
  EXPECT_EQ(procedures.size(), static_cast<std::size_t>(kLessonCount));
  EXPECT_EQ(marks.size(), static_cast<std::size_t>(kLessonCount));
  EXPECT_STREQ(LessonTable()[8].fault_mark, "LessonPendulum");
  EXPECT_EQ(LessonTable()[8].procedure, &LessonPendulum);
}

TEST(LessonTable, KeyBarDecodesToItsHeaderAndRows) {
  MenuTables t;
  LoadMenuTables(t);
  EXPECT_EQ(t.key_bar.size(), 712u);
  EXPECT_EQ(t.key_bar[0], 568);
  EXPECT_EQ(t.key_bar[1], 20);
  EXPECT_EQ(t.key_bar.row_bytes(), 71u);
  EXPECT_EQ(t.key_bar.row_bytes() * 20, (712u - 2) * 2);
}

TEST(Menu, ShowsEntriesFrameAndGoalOfTheFirstLesson) {
  const RunResult r = RunFromMenu("", 1);
  EXPECT_EQ(r.mode, 2);
  EXPECT_EQ(Row(r, 2).rfind("     A 匀加速运动" + std::string(13, ' ') + "B 速度位移曲线", 0), 0u)
      << Row(r, 2);
  EXPECT_NE(Row(r, 9).find("V 驻波"), std::string::npos);
  EXPECT_EQ(Row(r, 10), std::string(28, ' ') + "观察V0和a对S的影响");
  EXPECT_EQ(HighlightedLesson(r), 1);
  EXPECT_EQ(MarkedCell(r), 1);
  EXPECT_EQ(Bit(r, 0, 13), 1);     // outer frame corner
  EXPECT_EQ(Bit(r, 8, 17), 1);     // inner frame corner
  EXPECT_EQ(Bit(r, 300, 168), 0);  // the goal text cuts the frame lines
  EXPECT_EQ(Bit(r, 100, 168), 1);
}

TEST(Menu, KeysMoveTheSelection) {
  struct Case {
    const char* keys;
    int lesson;
  };
  const Case cases[] = {
      {"{Left}", 22}, {"{Up}", 22},  {"v{Right}", 1}, {"V{Down}", 1},
      {"v", 22},      {"V", 22},     {"H", 8},        {"K", 11},
      {"M", 13},      {"P", 16},     {"h", 8},        {"cW", 3},
      {"cX", 3},      {"cZ", 3},     {"c5", 3},       {"{Right}{Right}", 3},
      {"{F1}", 1},    {"c{Esc}", 3},
  };
  for (const Case& c : cases) {
    const RunResult r = RunFromMenu(c.keys, 1);
    if (std::string(c.keys).find("{Esc}") != std::string::npos) {
      EXPECT_EQ(r.exit_code, 0);
      EXPECT_LT(r.virtual_s, 40) << "Esc ends the program at once";
      continue;
    }
    EXPECT_EQ(HighlightedLesson(r), c.lesson) << c.keys;
    EXPECT_EQ(MarkedCell(r), c.lesson) << c.keys;
  }
}

TEST(Menu, GoalLineOfLessonLIsBlank) {
  const RunResult r = RunFromMenu("L", 1);
  EXPECT_EQ(Row(r, 10), "");
}

TEST(Menu, LessonScreensShowTheGoalLineAndTheInvertedIcon) {
  // The menu's cell already carries the mark when the first snapshot is
  // taken; then the explanation page (mode 1) and the demonstration page
  // (mode 2) must show the same bits in their bottom band.
  const RunResult r = RunFromMenu("A{text " + test::TempPath("menu_band.txt") + "}{Enter}{shot " +
                                      test::TempPath("band1.png") + "}{wait 1} {wait 1}{shot " +
                                      test::TempPath("band2.png") + "}",
                                  1);
  ASSERT_EQ(r.snapshots.size(), 3u);
  const Snapshot& menu = r.snapshots[0];
  EXPECT_EQ(r.snapshots[1].mode, 1);
  EXPECT_EQ(r.snapshots[2].mode, 2);
  for (const Snapshot* page : {&r.snapshots[1], &r.snapshots[2]}) {
    int goal_bits = 0, mismatches = 0;
    for (int y = 0; y < 18; ++y)
      for (int x = 144; x < 464; ++x) {
        mismatches +=
            test::PlaneBit(page->plane, x, 181 + y) != test::PlaneBit(menu.plane, x, 162 + y);
        goal_bits += test::PlaneBit(page->plane, x, 181 + y);
      }
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 24; ++x)
        mismatches +=
            test::PlaneBit(page->plane, x, 180 + y) != test::PlaneBit(menu.plane, 40 + x, 180 + y);
    EXPECT_EQ(mismatches, 0) << "mode " << page->mode;
    EXPECT_GT(goal_bits, 100) << "mode " << page->mode;
  }
}

TEST(Menu, AfterALessonTheMenuComesBackWithItSelected) {
  // Lesson A with its defaults, then any key on its exit prompt.
  const RunResult r = RunFromMenu("A{Enter} {Enter}{Enter}{wait 5}x", 1);
  EXPECT_EQ(r.mode, 2);
  EXPECT_EQ(Row(r, 2).substr(0, 7), "     A ");
  EXPECT_EQ(HighlightedLesson(r), 1);
}

}  // namespace
}  // namespace qm
