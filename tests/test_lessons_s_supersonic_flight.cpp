// Lesson S: the wavefronts and aircraft positions for a Mach number.
#include <gtest/gtest.h>

#include <array>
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

// Every value of the lesson is a single-precision real, so the aircraft's
// position is rounded to float before it is rounded, halves to even, to a
// pixel. The expected centres were worked out apart from the lesson, in
// Python: M = float32(entry), x = float32(200 + i * M * 331 / 18.5), then
// round(x). For the first three entries the position lands on a half pixel
// in single precision but just off it in double, which would put the centre
// and tick of instant i (in brackets) one pixel the other way.
struct CentreCase {
  const char* name;
  const char* entry;
  std::array<int, 11> centre_x;  // instants 0..10
};

void PrintTo(const CentreCase& c, std::ostream* os) { *os << "M = " << c.entry; }

class SupersonicFlightCentres : public ::testing::TestWithParam<CentreCase> {};

TEST_P(SupersonicFlightCentres, CirclesAndTicksStandAtSinglePrecisionPositions) {
  const CentreCase& c = GetParam();
  const RunResult r = RunFromMenu(std::string("S{Enter} ") + c.entry + "{Enter}{wait 10.9}{shot " +
                                      TempFile("centres.png") + "}",
                                  3);
  ASSERT_EQ(r.exit_code, 0) << r.fatal_message;
  ASSERT_EQ(r.snapshots.size(), 1u);
  const Plane& before = r.snapshots[0].plane;

  // On the flight row each circle sets exactly its two ends, centre -+ radius.
  std::set<int> ends, row100;
  for (int i = 0; i <= 10; ++i) {
    ends.insert(c.centre_x[i] - (190 - 18 * i));
    ends.insert(c.centre_x[i] + (190 - 18 * i));
  }
  for (int x = 0; x < 640; ++x)
    if (PlaneBit(before, x, 100)) row100.insert(x);
  EXPECT_EQ(row100, ends);

  // A tick at every centre, from y 95 to 105, and nowhere else.
  const std::set<int> centres(c.centre_x.begin(), c.centre_x.end());
  std::set<int> added;
  for (int x = 0; x < 640; ++x)
    for (int y = 95; y <= 105; ++y)
      if (y != 100 && test::Bit(r, x, y) && !PlaneBit(before, x, y)) added.insert(x);
  EXPECT_EQ(added, centres);
  for (int x : centres)
    for (int y = 95; y <= 105; ++y) EXPECT_TRUE(test::Bit(r, x, y)) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(
    Mach, SupersonicFlightCentres,
    ::testing::Values(
        // 308.5 exactly in single precision: to the even 308, not 309 [9].
        CentreCase{
            "HalfToEvenDown", "0.6738", {200, 212, 224, 236, 248, 260, 272, 284, 296, 308, 321}},
        // 308.5 again, reached at instant 6 [6].
        CentreCase{"HalfAtSix", "1.0107", {200, 218, 236, 254, 272, 290, 308, 327, 345, 363, 381}},
        // 285.5 in single precision goes up to the even 286; double has
        // 285.49998 and would give 285 [3].
        CentreCase{
            "HalfToEvenUp", "1.5929", {200, 228, 257, 286, 314, 342, 371, 399, 428, 456, 485}},
        // 365.5 at instant 5 in both precisions: the even 366.
        CentreCase{"ExactHalf", "1.85", {200, 233, 266, 299, 332, 366, 399, 432, 465, 498, 531}},
        CentreCase{"Half", "0.5", {200, 209, 218, 227, 236, 245, 254, 263, 272, 281, 289}},
        CentreCase{"Two", "2", {200, 236, 272, 307, 343, 379, 415, 450, 486, 522, 558}}),
    [](const auto& info) { return std::string(info.param.name); });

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

INSTANTIATE_TEST_SUITE_P(Entries, SupersonicFlightRejects, ::testing::Values("2.01", "-0.1"),
                         test::ParamName);

}  // namespace
}  // namespace qm
