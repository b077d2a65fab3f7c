// Lesson S: the wavefronts and aircraft positions for a Mach number.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "scenario.h"

namespace qm {
namespace {

using test::RunFromMenu;

using test::PlaneBit;

std::string TempFile(const std::string& name) { return test::TempPath("waves_s_" + name); }

struct MachCase {
  const char* name;
  const char* entry;
  std::set<int> ticks;  // x of the aircraft's eleven positions
  int from_x;           // circle pixels on the flight row from here on
  std::set<int> fronts;
};

class SupersonicFlight : public ::testing::TestWithParam<MachCase> {};

// The eleven circles are drawn one a second; "before" is taken during the
// pause after the last one, before the flight line and the ticks.
TEST_P(SupersonicFlight, TicksAndFrontsForMachNumber) {
  const MachCase& c = GetParam();
  const RunResult r = RunFromMenu(std::string("S{Enter} ") + c.entry + "{Enter}{wait 10.9}{shot " +
                                      TempFile("before.png") + "}",
                                  3);
  ASSERT_EQ(r.exit_code, 0) << r.fatal_message;
  ASSERT_EQ(r.snapshots.size(), 1u);
  const Plane& before = r.snapshots[0].plane;

  // All circles are there, none of the ticks yet.
  std::set<int> row100;
  for (int x = c.from_x; x < 640; ++x)
    if (PlaneBit(before, x, 100)) row100.insert(x);
  EXPECT_EQ(row100, c.fronts);

  // What the last step added off the flight line, between y 95 and 105, is
  // the ticks.
  std::set<int> ticks;
  for (int x = 0; x < 640; ++x)
    for (int y = 95; y <= 105; ++y)
      if (y != 100 && test::Bit(r, x, y) && !PlaneBit(before, x, y)) ticks.insert(x);
  EXPECT_EQ(ticks, c.ticks);

  // The flight line runs from 0 to 600 and the page waits for the exit key.
  EXPECT_TRUE(test::Bit(r, 0, 100));
  EXPECT_TRUE(test::Bit(r, 600, 100));
  EXPECT_FALSE(test::Bit(r, 601, 100));
  EXPECT_EQ(test::Row(r, 7).substr(75), "X");
  EXPECT_EQ(test::Row(r, 10), "按任意键退出.");
}

INSTANTIATE_TEST_SUITE_P(
    Mach, SupersonicFlight,
    ::testing::Values(
        // An empty entry is 0: the circles are concentric about (200, 100).
        MachCase{"Empty", "", {200}, 370, {372, 390}},
        // Nested circles crowding to the right.
        MachCase{"Half",
                 "0.5",
                 {200, 209, 218, 227, 236, 245, 254, 263, 272, 281, 289},
                 370,
                 {372, 381, 390}},
        // At M = 1 every front meets the aircraft within a pixel of x = 390.
        MachCase{
            "One", "1", {200, 218, 236, 254, 272, 289, 307, 325, 343, 361, 379}, 370, {389, 390}},
        // At M = 2 the aircraft outruns its fronts; the last, smallest one
        // reaches furthest, to 568.
        MachCase{"Two", "2", {200, 236, 272, 307, 343, 379, 415, 450, 486, 522, 558}, 551, {568}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SupersonicFlight, ExplanationPage) {
  const RunResult r = RunFromMenu("S{Enter}", 1);
  ASSERT_EQ(r.exit_code, 0) << r.fatal_message;
  EXPECT_EQ(r.mode, 1);
  EXPECT_EQ(test::Row(r, 3), "       高中物理力学微机演示");
  EXPECT_EQ(test::Row(r, 5), "       超音速飞行");
  EXPECT_EQ(test::Row(r, 7), "       参考数据:马赫数M=0;0.5;1;2");
  EXPECT_EQ(test::Row(r, 10), "按任意键继续.");
}

class SupersonicFlightRejects : public ::testing::TestWithParam<const char*> {};

// 2 is accepted, just above it or below 0 is not.
TEST_P(SupersonicFlightRejects, OutOfRangeShowsErrorAndAsksAgain) {
  const std::string shot = TempFile("reject.txt");
  const RunResult r = RunFromMenu(
      std::string("S{Enter} ") + GetParam() + "{Enter}{wait 1}{text " + shot + "}{wait 3}2{Enter}",
      14);
  ASSERT_EQ(r.exit_code, 0) << r.fatal_message;
  ASSERT_EQ(r.snapshots.size(), 1u);
  const auto& during = r.snapshots[0].text;
  EXPECT_EQ(during[9].substr(19), "数据输入错误, 检查后重输.");
  // The prompt came back at the same place and took 2: the last tick is at 558.
  EXPECT_EQ(test::Row(r, 1).rfind("马赫数(飞机速度/音速)=(0-2) [0]? 2", 0), 0u) << test::Row(r, 1);
  EXPECT_TRUE(test::Bit(r, 558, 95));
  EXPECT_TRUE(test::Bit(r, 558, 105));
}

INSTANTIATE_TEST_SUITE_P(Entries, SupersonicFlightRejects, ::testing::Values("2.01", "-0.1"));

}  // namespace
}  // namespace qm
