// Lesson K: the table of V0, e and A, the orbits' extents on the screen, the
// limits of the entry and the ESC-or-continue prompt with its nine rows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "scenario.h"

namespace qm {
namespace {

using test::Row;
using test::RunFromMenu;

using test::PlaneBit;

std::string TempFile(const std::string& name) { return test::TempPath("circular_k_" + name); }

constexpr const char* kPromptEsc = "按ESC键退出,任意键继续.";
constexpr const char* kGoalK = "总结卫星轨道的各种情况";

// The table's columns 1..21 (V0 from 2, e from 8, A from 14).
std::string TableCells(const std::string& row) {
  return (row + std::string(21, ' ')).substr(0, 21);
}
std::string Padded(std::string s) { return s.append(21 - s.size(), ' '); }

TEST(SatelliteOrbits, TableOfWorkedValuesGrowsRowByRow) {
  // 10 by default; the rest by the explanation page's reference data, each
  // continued by a different key (an extended key too).
  const RunResult r =
      RunFromMenu("K{Enter} 5{Enter}x7.9{Enter}{Right}9{Enter}{F1}{Enter} 11{Enter}", 1);
  ASSERT_EQ(r.exit_code, 0) << r.fatal_message;
  EXPECT_EQ(Row(r, 1).substr(0, 16), "  V0    e      A");
  EXPECT_EQ(TableCells(Row(r, 2)), Padded("  5    -.6    4003"));
  EXPECT_EQ(TableCells(Row(r, 3)), Padded("  7.9   0     6410"));
  EXPECT_EQ(TableCells(Row(r, 4)), Padded("  9     .3    9141"));
  EXPECT_EQ(TableCells(Row(r, 5)), Padded("  10    .6    16196"));
  EXPECT_EQ(TableCells(Row(r, 6)), Padded("  11    .94   110105"));
  EXPECT_EQ(TableCells(Row(r, 7)), Padded(""));
  // The axis labels, the reference data and the prompt stay in place.
  EXPECT_EQ(Row(r, 1).substr(39), "参考数据:V0=5;7.9;9;10;11");
  EXPECT_EQ(Row(r, 2).substr(55), "Y");
  EXPECT_EQ(Row(r, 3).substr(56), "轨道速度V0= [10]? 11");
  EXPECT_EQ(Row(r, 6).substr(77), "X");
  EXPECT_EQ(Row(r, 10), kPromptEsc);
}

struct ExtentCase {
  const char* entry;
  int x_min, x_max, y_min, y_max;
};

void PrintTo(const ExtentCase& c, std::ostream* os) { *os << "V " << c.entry; }

class SatelliteOrbitExtent : public ::testing::TestWithParam<ExtentCase> {};

// The orbit's dots are what the entry added to the picture, apart from the
// texts of rows 2, 3 and 10.
TEST_P(SatelliteOrbitExtent, OrbitDotsSpanTheirRange) {
  const ExtentCase& c = GetParam();
  const std::string before = TempFile("before.txt"), after = TempFile("after.png");
  const RunResult r = RunFromMenu("K{Enter} {wait 0.5}{text " + before + "}" + c.entry +
                                      "{Enter}{wait 0.5}{shot " + after + "}",
                                  0.1);
  ASSERT_EQ(r.exit_code, 0) << r.fatal_message;
  ASSERT_EQ(r.snapshots.size(), 2u);
  const Plane& b = r.snapshots[0].plane;
  const Plane& a = r.snapshots[1].plane;
  int x_min = 9999, x_max = -1, y_min = 9999, y_max = -1, dots = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 640; ++x) {
      const bool text =
          (y >= 18 && y < 54 && (x < 200 || x >= 448)) || (y >= 162 && y < 180 && x < 200);
      if (text || PlaneBit(a, x, y) == PlaneBit(b, x, y)) continue;
      // Dots only appear; nothing is erased.
      EXPECT_EQ(PlaneBit(a, x, y), 1) << x << "," << y;
      x_min = std::min(x_min, x), x_max = std::max(x_max, x);
      y_min = std::min(y_min, y), y_max = std::max(y_max, y);
      ++dots;
    }
  EXPECT_EQ(x_min, c.x_min);
  EXPECT_EQ(x_max, c.x_max);
  EXPECT_EQ(y_min, c.y_min);
  EXPECT_EQ(y_max, c.y_max);
  EXPECT_GT(dots, 100);
  // The launch point, 6400 km right of the Earth's centre.
  EXPECT_EQ(PlaneBit(a, 504, 100), 1);
}

INSTANTIATE_TEST_SUITE_P(Speeds, SatelliteOrbitExtent,
                         ::testing::Values(
                             // Falls back: the far side passes inside the Earth's circle.
                             ExtentCase{"5", 424, 504, 87, 113},
                             // Mostly off the screen: it leaves at the top and the bottom, over
                             // the bottom band.
                             ExtentCase{"11", 248, 504, 1, 199}),
                         test::ParamName);

TEST(SatelliteOrbits, OrbitsAccumulateOnOnePicture) {
  const std::string first = TempFile("first.txt");
  const RunResult r = RunFromMenu("K{Enter} 7.9{Enter}{wait 0.5}{text " + first + "} 9{Enter}", 1);
  ASSERT_EQ(r.exit_code, 0) << r.fatal_message;
  ASSERT_EQ(r.snapshots.size(), 1u);
  const Plane& p = r.snapshots[0].plane;
  int kept = 0, added = 0;
  for (int y = 54; y < 162; ++y)
    for (int x = 200; x < 640; ++x) {
      if (PlaneBit(p, x, y)) {
        EXPECT_EQ(test::Bit(r, x, y), 1) << x << "," << y;
        ++kept;
      } else if (test::Bit(r, x, y)) {
        ++added;
      }
    }
  EXPECT_GT(kept, 300);
  EXPECT_GT(added, 100);
  // The Earth, radius 55 about (440, 100), drawn once and kept.
  EXPECT_EQ(test::Bit(r, 385, 100), 1);
  EXPECT_EQ(test::Bit(r, 495, 100), 1);
}

class SatelliteOrbitRejects : public ::testing::TestWithParam<const char*> {};

TEST_P(SatelliteOrbitRejects, OutOfRangeShowsInputErrorAndAsksAgain) {
  const std::string during = TempFile("reject.txt");
  const RunResult r = RunFromMenu(
      std::string("K{Enter} ") + GetParam() + "{Enter}{wait 1}{text " + during + "}{wait 3}{Enter}",
      1);
  ASSERT_EQ(r.exit_code, 0) << r.fatal_message;
  ASSERT_EQ(r.snapshots.size(), 1u);
  EXPECT_EQ(r.snapshots[0].text[9].substr(19), "数据输入错误, 检查后重输.");
  EXPECT_EQ(TableCells(r.snapshots[0].text[1]), Padded(""));  // no row yet
  EXPECT_EQ(Row(r, 3).substr(56), "轨道速度V0= [10]?");
  EXPECT_EQ(TableCells(Row(r, 2)), Padded("  10    .6    16196"));
}

INSTANTIATE_TEST_SUITE_P(Entries, SatelliteOrbitRejects, ::testing::Values("4.9", "11.1", "-7.9"),
                         test::ParamName);

TEST(SatelliteOrbits, EscReturnsToTheMenu) {
  const RunResult r = RunFromMenu("K{Enter} {Enter}{Esc}", 1);
  ASSERT_EQ(r.exit_code, 0) << r.fatal_message;
  EXPECT_NE(Row(r, 10).find(kGoalK), std::string::npos) << Row(r, 10);
}

// Nine orbits fill rows 2 to 10; the ninth row goes over the key prompt and
// the lesson returns at once, with no key.
TEST(SatelliteOrbits, NinthOrbitReturnsWithoutPrompt) {
  const std::string eighth = TempFile("eighth.txt");
  std::string keys = "K{Enter} ";
  for (int k = 1; k < 8; ++k) keys += std::to_string(4 + k) + "{Enter} ";
  keys += "5.5{Enter}{wait 0.5}{text " + eighth + "} 6.5{Enter}";
  const RunResult r = RunFromMenu(keys, 1);
  ASSERT_EQ(r.exit_code, 0) << r.fatal_message;
  ASSERT_EQ(r.snapshots.size(), 1u);
  const auto& text = r.snapshots[0].text;
  for (int k = 1; k < 8; ++k)
    EXPECT_EQ(text[k].substr(0, 3 + (k >= 6)), "  " + std::to_string(4 + k)) << k;
  EXPECT_EQ(text[8].substr(0, 5), "  5.5");
  EXPECT_EQ(text[9], kPromptEsc);
  EXPECT_NE(Row(r, 10).find(kGoalK), std::string::npos) << Row(r, 10);
}

}  // namespace
}  // namespace qm
