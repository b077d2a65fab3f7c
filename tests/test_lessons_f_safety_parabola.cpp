// Lesson F, the safety parabola, run through the whole program headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "scenario.h"

namespace qm::test {
namespace {

const std::string kInputError = "数据输入错误, 检查后重输.";

// From the menu to the demonstration page, then one entry for V0.
RunResult RunWithEntry(const std::string& entry) {
  return RunFromMenu("F{Enter} " + entry + "{Enter}");
}

struct ResultCase {
  const char* entry;
  const char* radius_row;  // row 2
  const char* height_row;  // row 3
};
void PrintTo(const ResultCase& c, std::ostream* os) { *os << "V0 entry \"" << c.entry << "\""; }

class SafetyParabolaResults : public ::testing::TestWithParam<ResultCase> {};

TEST_P(SafetyParabolaResults, PrintsRadiusAndHeightRoundedToTwoDecimals) {
  const ResultCase& c = GetParam();
  const RunResult r = RunWithEntry(c.entry);
  ASSERT_EQ(r.exit_code, 0) << r.fatal_message;
  EXPECT_EQ(Row(r, 2), c.radius_row);
  EXPECT_EQ(Row(r, 3), c.height_row);
  EXPECT_EQ(Row(r, 10), "按任意键退出.");
  // The entry is echoed after "? " over the prompt's first closing blank.
  EXPECT_EQ(Row(r, 1).rfind(" 发射速度V0=(40～50) [45]? " + std::string(c.entry), 0), 0u)
      << Row(r, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, SafetyParabolaResults,
    ::testing::Values(ResultCase{"", " 安全半径R= 206.63", " 安全高度H= 103.32"},
                      ResultCase{"0", " 安全半径R= 206.63", " 安全高度H= 103.32"},
                      ResultCase{"45", " 安全半径R= 206.63", " 安全高度H= 103.32"},
                      // Beyond the printed range but inside the acceptance test.
                      ResultCase{"39.5", " 安全半径R= 159.21", " 安全高度H= 79.6"},
                      ResultCase{"50.9", " 安全半径R= 264.37", " 安全高度H= 132.18"}),
    test::ParamName);

class SafetyParabolaRejects : public ::testing::TestWithParam<const char*> {};

TEST_P(SafetyParabolaRejects, ShowsTheInputErrorAndAsksAgain) {
  const std::string shot = test::TempPath("f_reject.txt");
  const RunResult r = RunFromMenu("F{Enter} " + std::string(GetParam()) + "{Enter}{wait 1}{text " +
                                  shot + "}{wait 3}{Enter}");
  ASSERT_EQ(r.exit_code, 0) << r.fatal_message;
  ASSERT_EQ(r.snapshots.size(), 1u);
  EXPECT_EQ(r.snapshots[0].text[9], std::string(19, ' ') + kInputError);
  // No results yet while the error shows.
  EXPECT_EQ(r.snapshots[0].text[1], "");
  // Asked again at the same place: the prompt's closing blanks wiped the entry.
  EXPECT_NE(r.snapshots[0].text[0].find(GetParam()), std::string::npos);
  EXPECT_EQ(Row(r, 1).find(GetParam()), std::string::npos) << Row(r, 1);
  EXPECT_EQ(Row(r, 1).rfind(" 发射速度V0=(40～50) [45]? ", 0), 0u) << Row(r, 1);
  // The second entry (empty) took the default; the message is gone.
  EXPECT_EQ(Row(r, 2), " 安全半径R= 206.63");
  EXPECT_EQ(Row(r, 10), "按任意键退出.");
  EXPECT_GE(r.bells, 1);
}

INSTANTIATE_TEST_SUITE_P(BothEndsExcluded, SafetyParabolaRejects,
                         ::testing::Values("39", "51", "-45", "38.99", "51.01"), test::ParamName);

// The default picture: V0 = 45, R = 206.63, H = 103.32.
class SafetyParabolaPicture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { result_ = new RunResult(RunWithEntry("")); }
  static void TearDownTestSuite() {
    delete result_;
    result_ = nullptr;
  }
  static const RunResult& r() { return *result_; }
  static RunResult* result_;
};
RunResult* SafetyParabolaPicture::result_ = nullptr;

TEST_F(SafetyParabolaPicture, MarksTheApexAndTheEndsOfTheLowestTrajectories) {
  ASSERT_EQ(r().exit_code, 0) << r().fatal_message;
  struct Spot {
    int x, y;
    const char* what;
  };
  for (const Spot& s : {Spot{300, 77, "apex of the vertical throw (76.95)"},
                        Spot{389, 122, "end of the 10 degree trajectory (388.6, 121.65)"},
                        Spot{211, 122, "end of the 170 degree trajectory (211.4, 121.66)"},
                        Spot{300, 120, "launch point"}, Spot{620, 120, "end of the ground"},
                        Spot{300, 20, "top of the height axis"}}) {
    EXPECT_EQ(Bit(r(), s.x, s.y), 1) << s.what;
  }
  // Nothing above the apex on either side of the axis.
  for (int x = 250; x <= 350; ++x)
    if (x != 300) {
      EXPECT_EQ(Bit(r(), x, 75), 0) << x;
    }
}

TEST_F(SafetyParabolaPicture, GroundDarkenedToTheLeftFootIsDrawnAgainByTheFirstTrajectory) {
  // The stretch from (300 - R, 120) to the launch point is first drawn dark,
  // then the chain of trajectories starts there and lights it again.
  for (int x = 0; x <= 620; ++x) EXPECT_EQ(Bit(r(), x, 120), 1) << x;
}

TEST_F(SafetyParabolaPicture, NoTrajectoryCrossesTheSafetyParabola) {
  const double h = 2025 / 19.6;
  int lit_inside = 0;
  // Below the text rows 1 to 3 and above the ground, off the height axis.
  for (int y = 54; y < 120; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (x == 300 || !Bit(r(), x, y)) continue;
      const double dx = x - 300;
      const double envelope_y = 120 - (h - dx * dx / (4 * h)) / 2.4;
      EXPECT_GE(y, envelope_y - 1.0) << "(" << x << ", " << y << ") outside the envelope";
      ++lit_inside;
    }
  }
  // The 33 trajectories fill the region densely.
  EXPECT_GT(lit_inside, 2000);
}

TEST_F(SafetyParabolaPicture, ReturnLinesRunFromTrajectoryEndsBackToTheLaunchPoint) {
  // Below the ground only trajectory ends and the lines back to the launch
  // point show. The 10 degree end (388.6, 121.65) has one, running along
  // y = 122 for its first pixels; the 170 degree end, the last point drawn,
  // has none, so the mirror image of that stretch stays dark.
  for (int x = 372; x <= 382; ++x) {
    EXPECT_EQ(Bit(r(), x, 122), 1) << x;
    EXPECT_EQ(Bit(r(), 600 - x, 122), 0) << 600 - x;
  }
  // The 45 and 135 degree throws reach farthest: their last points, taken
  // every 0.2 s, are (510.0, 121.4) and (90.0, 121.4).
  int leftmost = 640, rightmost = -1;
  for (int x = 0; x < 640; ++x) {
    if (Bit(r(), x, 121) || Bit(r(), x, 122)) {
      leftmost = std::min(leftmost, x);
      rightmost = std::max(rightmost, x);
    }
  }
  EXPECT_EQ(leftmost, 90);
  EXPECT_EQ(rightmost, 510);
  // Nothing is drawn lower than 2 pixels below the ground (+ rounding).
  for (int y = 123; y < 126; ++y)
    for (int x = 0; x < 640; ++x) EXPECT_EQ(Bit(r(), x, y), 0) << x << "," << y;
}

}  // namespace
}  // namespace qm::test
