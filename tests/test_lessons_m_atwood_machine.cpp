// Lesson M: the Atwood machine's results table and its stroboscopic picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario.h"

namespace qm {
namespace {

using test::Row;
using test::RunFromMenu;

using test::PlaneBit;

// The centre row of the weight drawn between two pictures: the pixels newly
// set in the weight's left half (x0..x0+7, clear of the string at x0+8) span
// the outline's rows centre-3 .. centre+3. -1 when nothing new is there.
int NewWeightRow(const Plane& before, const Plane& after, int x0) {
  int top = -1, bottom = -1;
  for (int y = 0; y < 200; ++y)
    for (int x = x0; x < x0 + 8; ++x)
      if (PlaneBit(after, x, y) && !PlaneBit(before, x, y)) {
        if (top < 0) top = y;
        bottom = y;
      }
  if (top < 0) return -1;
  EXPECT_EQ(bottom - top, 6) << "one outline of radius 8";
  return (top + bottom) / 2;
}

// The two entries, then a picture before the first pass is over and one in
// each one-second pause after it.
std::string Entries(const std::string& m1, const std::string& m2) {
  std::string keys = "M{Enter} " + m1 + "{Enter}" + m2 + "{Enter}{wait 0.4}{text /dev/null}";
  for (int i = 0; i < 5; ++i) keys += "{wait 1.044}{text /dev/null}";
  return keys;
}

struct Case {
  const char* m1;
  const char* m2;
  std::vector<std::string> rows;  // text rows 3 to 9
  std::vector<int> left_rows;     // centre rows of the left weight, t = 0..5
  std::vector<int> right_rows;
};

TEST(LessonM, ResultsAndWeightPositions) {
  const std::vector<Case> cases = {
      {"",
       "",
       {" 加速度a= 3.27", " 位移Y( 0 )= 0", " 位移Y( 1 )= 1.63", " 位移Y( 2 )= 6.53",
        " 位移Y( 3 )= 14.7", " 位移Y( 4 )= 26.13", " 位移Y( 5 )= 40.83"},
       {100, 102, 107, 115, 126, 141},
       {100, 98, 93, 85, 74, 59}},
      // 0 takes the defaults as an empty entry does.
      {"0",
       "0",
       {" 加速度a= 3.27", " 位移Y( 0 )= 0", " 位移Y( 1 )= 1.63", " 位移Y( 2 )= 6.53",
        " 位移Y( 3 )= 14.7", " 位移Y( 4 )= 26.13", " 位移Y( 5 )= 40.83"},
       {100, 102, 107, 115, 126, 141},
       {100, 98, 93, 85, 74, 59}},
      // Equal masses: no motion, every instant at the start.
      {"1.5",
       "1.5",
       {" 加速度a= 0", " 位移Y( 0 )= 0", " 位移Y( 1 )= 0", " 位移Y( 2 )= 0", " 位移Y( 3 )= 0",
        " 位移Y( 4 )= 0", " 位移Y( 5 )= 0"},
       {100, -1, -1, -1, -1, -1},
       {100, -1, -1, -1, -1, -1}},
      // The left weight slightly lighter: it rises by less than half a row.
      {"1.495",
       "1.5",
       {" 加速度a=-.02", " 位移Y( 0 )= 0", " 位移Y( 1 )=-.01", " 位移Y( 2 )=-.03",
        " 位移Y( 3 )=-.07", " 位移Y( 4 )=-.13", " 位移Y( 5 )=-.2"},
       {100, -1, -1, -1, -1, -1},
       {100, -1, -1, -1, -1, -1}},
      // The largest motion: the last weights reach the bottom band and the
      // pulley, where this test does not look.
      {"2.5",
       "0.5",
       {" 加速度a= 6.53", " 位移Y( 0 )= 0", " 位移Y( 1 )= 3.27", " 位移Y( 2 )= 13.07",
        " 位移Y( 3 )= 29.4", " 位移Y( 4 )= 52.27", " 位移Y( 5 )= 81.67"},
       {100, 103, 113, 129, 152},
       {100, 97, 87, 71, 48}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("M1=") + c.m1 + " M2=" + c.m2);
    const RunResult r = RunFromMenu(Entries(c.m1, c.m2), 1);
    EXPECT_EQ(r.exit_code, 0);
    for (int row = 3; row <= 9; ++row) EXPECT_EQ(Row(r, row), c.rows[row - 3]);
    EXPECT_EQ(Row(r, 10), "按任意键退出.");
    ASSERT_EQ(r.snapshots.size(), 6u);
    // The first pass is compared with its own picture cleared around the
    // start rows, so all of its outline there counts as new.
    Plane cleared = r.snapshots[0].plane;
    for (int y = 86; y <= 114; ++y)
      for (int x = 336; x < 424; ++x)
        cleared[static_cast<std::size_t>(y) * 80 + x / 8] &=
            static_cast<std::uint8_t>(~(0x80 >> (x % 8)));
    for (std::size_t t = 0; t < c.left_rows.size(); ++t) {
      SCOPED_TRACE("t=" + std::to_string(t));
      const Plane& before = t == 0 ? cleared : r.snapshots[t - 1].plane;
      EXPECT_EQ(NewWeightRow(before, r.snapshots[t].plane, 342), c.left_rows[t]);
      EXPECT_EQ(NewWeightRow(before, r.snapshots[t].plane, 402), c.right_rows[t]);
    }
  }
}

// Each pass ends its second background line on the left string at
// (350, 100 - Y); the next pass starts its string there, so only the last
// pass leaves a gap, at row 59. The first pass's foreground line across to
// the right weight is covered again in the background.
TEST(LessonM, StringsFollowTheLastPoint) {
  const RunResult r = RunFromMenu("M{Enter} {Enter}{Enter}{wait 8}", 1);
  std::vector<int> gaps;
  for (int y = 30; y <= 140; ++y)
    if (!test::Bit(r, 350, y)) gaps.push_back(y);
  EXPECT_EQ(gaps, std::vector<int>{59});
  for (int x = 359; x <= 401; ++x) EXPECT_EQ(test::Bit(r, x, 100), 0) << x;
  // The right string is never changed.
  for (int y = 43; y <= 56; ++y) EXPECT_EQ(test::Bit(r, 410, y), 1) << y;
}

// M1 must lie strictly between 1.49 and 2.51, M2 between 0.5 and 1.5 inclusive.
TEST(LessonM, AcceptanceBounds) {
  struct Entry {
    const char* m1;
    const char* m2;
    bool accepted;
  };
  const std::vector<Entry> entries = {
      {"1.49", "", false}, {"2.51", "", false}, {"1.5", "", true},   {"2.5", "", true},
      {"2.505", "", true}, {"", "0.49", false}, {"", "1.51", false}, {"", "0.5", true},
      {"", "1.5", true},   {"-2", "", false},
  };
  for (const Entry& e : entries) {
    SCOPED_TRACE(std::string("M1=") + e.m1 + " M2=" + e.m2);
    // A key during the input error would dismiss it, so the script stops at
    // the first rejected entry.
    const bool m1_rejected = !e.accepted && *e.m1;
    const std::string keys = std::string(e.m1) + "{Enter}" +
                             (m1_rejected ? "" : std::string(e.m2) + "{Enter}") +
                             "{wait 1}{text /dev/null}";
    const RunResult r = RunFromMenu("M{Enter} " + keys, 1);
    ASSERT_EQ(r.snapshots.size(), 1u);
    const std::vector<std::string>& text = r.snapshots[0].text;
    if (e.accepted) {
      EXPECT_EQ(text[9], "") << "the animation is running";
      EXPECT_TRUE(text[2].starts_with(" 加速度a=")) << text[2];
      EXPECT_EQ(r.bells, 0);
    } else {
      EXPECT_EQ(text[9], std::string(19, ' ') + "数据输入错误, 检查后重输.");
      EXPECT_EQ(text[2], "") << "no results yet";
      EXPECT_EQ(r.bells, 1);
    }
  }
}

// After a rejected entry the same prompt is asked again and the defaults run.
TEST(LessonM, RetryAfterRejection) {
  const RunResult r =
      RunFromMenu("M{Enter} 3{Enter}{wait 4}{Enter}1.6{Enter}{wait 4}{Enter}{wait 8}", 1);
  EXPECT_EQ(Row(r, 1), " 左端重物质量M1=(1.5～2.5) [2]?");
  EXPECT_EQ(Row(r, 2), " 右端重物质量M2=(0.5～1.5) [1]?");
  EXPECT_EQ(Row(r, 3), " 加速度a= 3.27");
  EXPECT_EQ(r.bells, 2);
}

}  // namespace
}  // namespace qm
