// Lesson D, the vertical throw, run through the whole program headless.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "platform/headless/headless_platform.h"
#include "scenario.h"

namespace qm::test {
namespace {

const std::string kInputError = std::string(19, ' ') + "数据输入错误, 检查后重输.";

RunResult RunWithEntry(const std::string& entry) {
  return RunFromMenu("D{Enter} " + entry + "{Enter}", 8);
}

// One entry of the table as printed: the second t, four blanks, the height.
std::string Entry(int t, const std::string& height) {
  return " " + std::to_string(t) + " " + "    " + (height[0] == '-' ? "" : " ") + height;
}

// A table row: the entry for t at column 2 and the one for t + 4 at column 22.
std::string TableRow(int t, const std::string& left, const std::string& right) {
  std::string row = " " + Entry(t, left);
  row.resize(21, ' ');
  return row + Entry(t + 4, right);
}

// The apparatus with the circles at the listed heights of the screen.
Plane ColumnsPicture(const std::vector<double>& rising_y, const std::vector<double>& falling_y) {
  HeadlessPlatform platform({}, 10 * 3600 * 1000, 1);
  Console con(platform);
  con.SetMode(2);
  con.DrawLine(360, 130, 580, 130);
  con.DrawLine(420, 10, 420, 130);
  con.DrawLine(500, 10, 500, 130);
  con.Locate(1, 51);
  con.PrintText("Y(向上)"_gb);
  con.Locate(1, 61);
  con.PrintText("Y(向下)"_gb);
  for (double y : rising_y) con.DrawCircle(420, y, 6);
  for (double y : falling_y) con.DrawCircle(500, y, 6);
  return con.Raster();
}

using test::Differences;

struct ThrowCase {
  const char* entry;
  std::vector<std::string> heights;  // t = 1..8, as printed
  const char* flight;
  const char* top;
  std::vector<double> rising_y;   // circle centres at x = 420
  std::vector<double> falling_y;  // circle centres at x = 500
};

void PrintTo(const ThrowCase& c, std::ostream* os) { *os << "V0=\"" << c.entry << '"'; }

class VerticalThrowCases : public ::testing::TestWithParam<ThrowCase> {};

TEST_P(VerticalThrowCases, TableResultsAndCircles) {
  const ThrowCase& c = GetParam();
  const RunResult r = RunWithEntry(c.entry);
  ASSERT_EQ(r.exit_code, 0) << r.fatal_message;
  EXPECT_EQ(Row(r, 2), "  t      Y(t)         t      Y(t)");
  for (int t = 1; t <= 4; ++t)
    EXPECT_EQ(Row(r, t + 2), TableRow(t, c.heights[t - 1], c.heights[t + 3])) << "t = " << t;
  EXPECT_EQ(Row(r, 7), std::string("  落地时间= ") + c.flight);
  EXPECT_EQ(Row(r, 8), std::string("  最大高度= ") + c.top);
  EXPECT_EQ(Row(r, 10), "按任意键退出.");
  const Plane expected = ColumnsPicture(c.rising_y, c.falling_y);
  EXPECT_EQ(Differences(r.plane, expected, 350, 0, 590, 179), 0);
  // Right of the goal line the bottom band shows only low circles.
  EXPECT_EQ(Differences(r.plane, expected, 470, 180, 590, 199), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, VerticalThrowCases,
    ::testing::Values(ThrowCase{"",
                                {"35.1", "60.4", "75.9", "81.6", "77.5", "63.6", "39.9", "6.4"},
                                "8.2",
                                "81.6",
                                {130, 94.9, 69.6, 54.1, 48.4},
                                {52.5, 66.4, 90.1, 123.6}},
                      ThrowCase{"0",
                                {"35.1", "60.4", "75.9", "81.6", "77.5", "63.6", "39.9", "6.4"},
                                "8.2",
                                "81.6",
                                {130, 94.9, 69.6, 54.1, 48.4},
                                {52.5, 66.4, 90.1, 123.6}},
                      // Back on the ground early: the later heights are below it, the last
                      // circles below the screen.
                      ThrowCase{
                          "20",
                          {"15.1", "20.4", "15.9", "1.6", "-22.5", "-56.4", "-100.1", "-153.6"},
                          "4.1",
                          "20.4",
                          {130, 114.9, 109.6},
                          {114.1, 128.4, 152.5, 186.4, 230.1, 283.6}},
                      // Velocity 0 at t = 4: still the rising column; back at 0 at t = 8.
                      ThrowCase{"39.2",
                                {"34.3", "58.8", "73.5", "78.4", "73.5", "58.8", "34.3", "0"},
                                "8",
                                "78.4",
                                {130, 95.7, 71.2, 56.5, 51.6},
                                {56.5, 71.2, 95.7, 130}}),
    test::ParamName);

TEST(VerticalThrow, UpperEndOfTheTestIsFortyOne) {
  const RunResult r = RunWithEntry("41");
  ASSERT_EQ(r.exit_code, 0) << r.fatal_message;
  EXPECT_EQ(Row(r, 7), "  落地时间= 8.4");
  EXPECT_EQ(Row(r, 8), "  最大高度= 85.8");
}

class VerticalThrowRejects : public ::testing::TestWithParam<const char*> {};

TEST_P(VerticalThrowRejects, ShowTheInputErrorAndAskAgain) {
  const std::string shot = test::TempPath("d_reject.txt");
  const RunResult r = RunFromMenu(
      "D{Enter} " + std::string(GetParam()) + "{Enter}{wait 1}{text " + shot + "}{wait 3}{Enter}",
      8);
  ASSERT_EQ(r.exit_code, 0) << r.fatal_message;
  ASSERT_EQ(r.snapshots.size(), 1u);
  EXPECT_EQ(r.snapshots[0].text[9], kInputError);
  EXPECT_EQ(r.snapshots[0].text[1], "") << "no table while the entry is wrong";
  EXPECT_GE(r.bells, 1);
  EXPECT_EQ(Row(r, 1).rfind("上抛速度V0=(20～40) [40]?", 0), 0u) << Row(r, 1);
  EXPECT_EQ(Row(r, 7), "  落地时间= 8.2");
}

INSTANTIATE_TEST_SUITE_P(BadEntries, VerticalThrowRejects,
                         ::testing::Values("19.99", "41.01", "-40", "10"), test::ParamName);

}  // namespace
}  // namespace qm::test
