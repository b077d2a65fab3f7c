// The benchmark's key scripts (bench/lesson_keys.txt) must really take each
// lesson through to its closing prompt, or the timings measure something
// else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/driver.h"
#include "console/glyphs.h"
#include "lesson_keys.h"
#include "shell/lesson_table.h"

namespace qm {
namespace {

using test::LessonKeys;
using test::ReadLessonKeys;

// The script without its last key.
std::string WithoutLastKey(const std::string& keys) {
  return keys.substr(0, keys.back() == '}' ? keys.rfind('{') : keys.size() - 1);
}

RunResult RunKeys(const std::string& keys, double after_s) {
  DriverOptions o;
  o.headless = true;
  o.keys = "{wait 31}" + keys;
  o.after_s = after_s;
  return RunHeadless(o);
}

std::string GoalRow(char lesson) {
  MenuTables t;
  LoadMenuTables(t);
  std::string row = std::string(18, ' ') + Gb2312ToUtf8(t.goals[lesson - 'A']);
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

// Lessons that animate until a key: their screen is never at rest.
bool AnimatesUntilKey(char lesson) { return lesson == 'I' || lesson == 'L' || lesson == 'O'; }

TEST(BenchLessonKeys, ListEveryLessonInMenuOrder) {
  const std::vector<LessonKeys> all = ReadLessonKeys("lesson_keys.txt");
  ASSERT_EQ(all.size(), static_cast<std::size_t>(kLessonCount));
  for (int k = 0; k < kLessonCount; ++k) {
    EXPECT_EQ(all[k].lesson, 'A' + k);
    EXPECT_EQ(all[k].keys.substr(0, 8), std::string(1, static_cast<char>('A' + k)) + "{Enter}");
  }
}

TEST(BenchLessonKeys, TakeEachLessonToItsClosingPromptAndBack) {
  for (const LessonKeys& l : ReadLessonKeys("lesson_keys.txt")) {
    SCOPED_TRACE(l.lesson);
    // The screen at the moment the last key arrives (a key arrives 0.1 s
    // after the one before was read, and the trailing wait adds nothing
    // more), and a minute later (61 s, not a multiple of a swing).
    const std::string before_last = WithoutLastKey(l.keys) + "{wait 0}";
    const RunResult end = RunKeys(before_last, 0);
    ASSERT_GE(end.text.size(), 10u);
    // "按任意键退出." or, for the satellite orbits, "按ESC键退出,任意键继续.".
    EXPECT_EQ(end.text[9].rfind("按", 0), 0u) << end.text[9];
    EXPECT_NE(end.text[9].find("退出"), std::string::npos) << end.text[9];
    if (!AnimatesUntilKey(l.lesson)) {
      // Nothing moves any more: the demonstration had ended.
      const RunResult later = RunKeys(before_last, 61);
      EXPECT_TRUE(later.plane == end.plane) << "the last key comes too early";
    }
    const RunResult r = RunKeys(l.keys, 30);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.mode, 2);
    ASSERT_GE(r.text.size(), 10u);
    EXPECT_EQ(r.text[9], GoalRow(l.lesson));
  }
}

TEST(BenchLessonKeys, RunAllLessonsInOneGoAndEnd) {
  std::string keys;
  for (const LessonKeys& l : ReadLessonKeys("lesson_keys.txt")) keys += l.keys;
  const RunResult r = RunKeys(keys + "{Esc}", 100);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.mode, 2);
  ASSERT_GE(r.text.size(), 10u);
  EXPECT_EQ(r.text[9], GoalRow('V'));
  // Esc ended the program at once, long before the 100 s after the script.
  const RunResult hold = RunKeys(keys + "{F10}", 100);
  EXPECT_LT(r.virtual_s + 50, hold.virtual_s);
}

}  // namespace
}  // namespace qm
