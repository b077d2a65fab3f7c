// Lesson E, the oblique throw in vacuum and in a medium, run headless.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>

#include "console/console.h"
#include "platform/headless/headless_platform.h"
#include "scenario.h"

namespace qm::test {
namespace {

const std::string kInputError = std::string(19, ' ') + "数据输入错误, 检查后重输.";

RunResult RunWithEntries(const std::string& v0, const std::string& c, const std::string& m,
                         const std::string& k) {
  return RunFromMenu("E{Enter} " + v0 + "{Enter}" + c + "{Enter}" + m + "{Enter}" + k + "{Enter}",
                     3);
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

struct ThrowCase {
  const char* v0;
  const char* c;
  const char* m;
  const char* k;
  // Printed after the four result labels; nullopt: not checked.
  std::optional<std::string> vacuum_peak, medium_peak, vacuum_range, medium_range;
};

void PrintTo(const ThrowCase& c, std::ostream* os) {
  *os << "V0=\"" << c.v0 << "\" C=\"" << c.c << "\" M=\"" << c.m << "\" k=\"" << c.k << '"';
}

class ObliqueThrowResults : public ::testing::TestWithParam<ThrowCase> {};

TEST_P(ObliqueThrowResults, PeaksAndRanges) {
  const ThrowCase& c = GetParam();
  const RunResult r = RunWithEntries(c.v0, c.c, c.m, c.k);
  ASSERT_EQ(r.exit_code, 0) << r.fatal_message;
  const std::pair<const std::optional<std::string>*, std::string> lines[] = {
      {&c.vacuum_peak, "真空升高="},
      {&c.medium_peak, "介质升高="},
      {&c.vacuum_range, "真空射程="},
      {&c.medium_range, "介质射程="}};
  for (int i = 0; i < 4; ++i) {
    const std::string row = Row(r, i + 1);
    const auto& [value, label] = lines[i];
    if (*value)
      EXPECT_TRUE(EndsWith(row, label + " " + **value)) << row;
    else
      EXPECT_NE(row.find(label), std::string::npos) << row;
  }
  EXPECT_EQ(Row(r, 10), "按任意键退出.");
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ObliqueThrowResults,
    ::testing::Values(ThrowCase{"", "", "", "", "125", "76.4", "507.4", "198.8"},
                      ThrowCase{"0", "0", "0", "0", "125", "76.4", "507.4", "198.8"},
                      ThrowCase{"70", "45", "1", "0.2", "125", "76.4", "507.4", "198.8"},
                      ThrowCase{"50", "30", "", "", "31.9", "24", "227.3", "126.3"},
                      // Still above the ground at the 50th sample: landing index 51.
                      ThrowCase{"70.9", "60.9", "", "", std::nullopt, std::nullopt, "439.7",
                                std::nullopt},
                      // Inside the acceptance tests though outside the printed ranges.
                      ThrowCase{"49.5", "29.5", "0.6", "0.0901", std::nullopt, std::nullopt,
                                std::nullopt, std::nullopt},
                      ThrowCase{"70.9", "60.9", "1.09", "0.2099", std::nullopt, std::nullopt,
                                std::nullopt, std::nullopt}),
    test::ParamName);

// The graph with the defaults, redrawn from the model: 41 vacuum circles
// (t = 0..40) and 33 medium ones (t = 0..32), four samples a second.
TEST(ObliqueThrow, DefaultTrajectoriesOnTheGraph) {
  const RunResult r = RunWithEntries("", "", "", "");
  ASSERT_EQ(r.exit_code, 0) << r.fatal_message;

  HeadlessPlatform platform({}, 10 * 3600 * 1000, 1);
  Console con(platform);
  con.SetMode(2);
  con.DrawLine(40, 130, 580, 130);
  con.DrawLine(40, 20, 40, 130);
  for (int i = 1; i <= 5; ++i) con.DrawLine(40 + 96 * i, 130, 40 + 96 * i, 125);
  for (int i = 1; i <= 4; ++i) con.DrawLine(40, 130 - 26 * i, 45, 130 - 26 * i);
  const double v0 = 70, c = 45 / 57.3, m = 1, k = 0.2;
  for (int t = 0; t <= 40; ++t) {
    const double tau = t / 4.0;
    con.DrawCircle(40 + v0 * std::cos(c) * tau,
                   130 - (v0 * std::sin(c) * tau - 4.9 * tau * tau) / 2, 3);
  }
  const double p = v0 * std::sin(c) * m / k + 9.8 * (m / k) * (m / k);
  for (int t = 0; t <= 32; ++t) {
    const double e = 1 - std::exp(-(k / m) * t / 4);
    con.DrawCircle(40 + v0 * std::cos(c) * (m / k) * e, 130 - (p * e - m / (4 * k) * 9.8 * t) / 2,
                   3);
  }
  const Plane& expected = con.Raster();
  // Away from the texts: left of the results above row 5, everything right
  // of the height labels from row 5 to the ground and below it.
  auto differences = [&](int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        n += Bit(r, x, y) != ((expected[y * 80 + x / 8] >> (7 - x % 8)) & 1);
    return n;
  };
  EXPECT_EQ(differences(40, 36, 495, 71), 0);
  EXPECT_EQ(differences(40, 72, 639, 143), 0);
  // The vacuum peak (125 m) is the highest circle: its top at y = 67.
  int top = 200;
  for (int y = 36; y < 130 && top == 200; ++y)
    for (int x = 46; x < 496; ++x)
      if (Bit(r, x, y)) top = y;
  EXPECT_EQ(top, 67);
}

// The chain goes on to 5 m below the launch level: with V0 = 50 and C = 30
// its last circle (t = 21, 3.8 m below) lies under the ground line at y = 132,
// and the next sample (10.7 m below) is not drawn.
TEST(ObliqueThrow, VacuumChainEndsBelowTheGround) {
  const RunResult r = RunWithEntries("50", "30", "", "");
  ASSERT_EQ(r.exit_code, 0) << r.fatal_message;
  EXPECT_EQ(Bit(r, 264, 132), 1);
  EXPECT_EQ(Bit(r, 270, 132), 1);
  for (int x = 265; x <= 269; ++x) EXPECT_EQ(Bit(r, x, 133), 1) << x;
  int below = 0;
  for (int y = 134; y < 144; ++y)
    for (int x = 46; x < 640; ++x) below += Bit(r, x, y);
  EXPECT_EQ(below, 0);
}

TEST(ObliqueThrow, AxisLabelsFollowTheTextGrid) {
  const RunResult r = RunWithEntries("", "", "", "");
  EXPECT_EQ(Row(r, 1).rfind(" 200 Y 初速V0=(50～70) [70]?", 0), 0u) << Row(r, 1);
  EXPECT_EQ(Row(r, 5).rfind(" 100", 0), 0u) << Row(r, 5);
  EXPECT_EQ(Row(r, 8), " 0");
  std::string labels(14, ' ');
  for (int j = 0; j <= 4; ++j) {
    labels.resize(static_cast<std::size_t>(12 * j + 14), ' ');
    labels += " " + std::to_string(100 * j + 100);
  }
  labels.resize(74, ' ');
  EXPECT_EQ(Row(r, 9), labels + "X");
}

struct RejectCase {
  const char* before;  // accepted entries before the bad one
  const char* bad;
  const char* after;  // entries after the retry
};

void PrintTo(const RejectCase& c, std::ostream* os) { *os << c.before << c.bad; }

class ObliqueThrowRejects : public ::testing::TestWithParam<RejectCase> {};

TEST_P(ObliqueThrowRejects, ShowTheInputErrorAndAskTheSameParameter) {
  const RejectCase& c = GetParam();
  const std::string shot = test::TempPath("e_reject.txt");
  const RunResult r = RunFromMenu(std::string("E{Enter} ") + c.before + c.bad +
                                      "{Enter}{wait 1}{text " + shot + "}{wait 3}" + c.after,
                                  3);
  ASSERT_EQ(r.exit_code, 0) << r.fatal_message;
  ASSERT_EQ(r.snapshots.size(), 1u);
  EXPECT_EQ(r.snapshots[0].text[9], kInputError);
  EXPECT_GE(r.bells, 1);
  // The retry took the default; the run ended with the default results.
  EXPECT_TRUE(EndsWith(Row(r, 1), "真空升高= 125")) << Row(r, 1);
  EXPECT_TRUE(EndsWith(Row(r, 4), "介质射程= 198.8")) << Row(r, 4);
}

// Both ends of every test are excluded.
INSTANTIATE_TEST_SUITE_P(BadEntries, ObliqueThrowRejects,
                         ::testing::Values(RejectCase{"", "71", "{Enter}{Enter}{Enter}{Enter}"},
                                           RejectCase{"", "49", "{Enter}{Enter}{Enter}{Enter}"},
                                           RejectCase{"{Enter}", "61", "{Enter}{Enter}{Enter}"},
                                           RejectCase{"{Enter}", "29", "{Enter}{Enter}{Enter}"},
                                           RejectCase{"{Enter}{Enter}", "1.1", "{Enter}{Enter}"},
                                           RejectCase{"{Enter}{Enter}", "0.59", "{Enter}{Enter}"},
                                           RejectCase{"{Enter}{Enter}", "-1", "{Enter}{Enter}"},
                                           RejectCase{"{Enter}{Enter}{Enter}", "0.21", "{Enter}"},
                                           RejectCase{"{Enter}{Enter}{Enter}", "0.09", "{Enter}"}),
                         test::ParamName);

}  // namespace
}  // namespace qm::test
