// Lesson T: two sampled oscillations and their sum.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "scenario.h"

namespace qm {
namespace {

using test::RunFromMenu;

using test::PlaneBit;

std::string TempFile(const std::string& name) { return test::TempPath("waves_t_" + name); }

// Highest and lowest curve pixel of column x (the axis line at y 100 aside);
// -1 when there is none.
int TopOf(const Plane& p, int x) {
  for (int y = 56; y <= 144; ++y)
    if (y != 100 && PlaneBit(p, x, y)) return y;
  return -1;
}
int BottomOf(const Plane& p, int x) {
  for (int y = 144; y >= 56; --y)
    if (y != 100 && PlaneBit(p, x, y)) return y;
  return -1;
}

// The curve's apparent period: the mean spacing of its crests (runs of
// columns reaching y 81 or higher) between x0 and x1.
double CrestPeriod(const Plane& p, int x0, int x1) {
  std::vector<double> centres;
  int run_start = -1;
  for (int x = x0; x <= x1 + 1; ++x) {
    const int top = x <= x1 ? TopOf(p, x) : -1;
    const bool crest = top != -1 && top <= 81;
    if (crest && run_start < 0) run_start = x;
    if (!crest && run_start >= 0) {
      if (run_start > x0 && x <= x1) centres.push_back((run_start + x - 1) / 2.0);
      run_start = -1;
    }
  }
  if (centres.size() < 2) return 0;
  return (centres.back() - centres.front()) / static_cast<double>(centres.size() - 1);
}

struct PeriodCase {
  const char* name;
  const char* n1;
  const char* n2;
  double period_px;  // apparent period of the first curve
};

class BeatsPeriod : public ::testing::TestWithParam<PeriodCase> {};

// The samples lie thousands of radians apart, so what the screen shows is an
// aliased curve with its own period. The shot is taken just after the first
// curve is finished, while the second one has drawn only a few points.
TEST_P(BeatsPeriod, FirstCurveRepeatsWithAliasedPeriod) {
  const PeriodCase& c = GetParam();
  const RunResult r = RunFromMenu(std::string("T{Enter} ") + c.n1 + "{Enter}" + c.n2 +
                                      "{Enter}{wait 31.3}{shot " + TempFile("first.png") + "}",
                                  0.5);
  ASSERT_EQ(r.exit_code, 0) << r.fatal_message;
  ASSERT_EQ(r.snapshots.size(), 1u);
  const Plane& p = r.snapshots[0].plane;
  // Every curve starts at the cosine's crest, (10, 80).
  EXPECT_TRUE(PlaneBit(p, 10, 80));
  EXPECT_NEAR(CrestPeriod(p, 40, 570), c.period_px, 0.5);
  // Each sample lands where the cosine of its exact angle puts it. The angles
  // reach millions of radians, where single precision is a quarter radian
  // out; the divisor is 57.3 as stored in single precision.
  const double n = std::stod(*c.n1 ? c.n1 : "800");
  int missed = 0;
  for (int t = 0; t <= 560; ++t) {
    const double angle = n * 360 * t / static_cast<double>(57.3f);
    const float y = static_cast<float>(100 - 20 * std::cos(angle));
    missed += !PlaneBit(p, t + 10, static_cast<int>(std::nearbyint(y)));
  }
  EXPECT_EQ(missed, 0);
  // The oscillation keeps within y 80..120.
  for (int x = 40; x <= 570; ++x) {
    if (TopOf(p, x) < 0) continue;  // only on the axis here
    ASSERT_GE(TopOf(p, x), 80) << x;
    ASSERT_LE(BottomOf(p, x), 120) << x;
  }
}

INSTANTIATE_TEST_SUITE_P(Frequencies, BeatsPeriod,
                         ::testing::Values(PeriodCase{"Default800", "", "", 17.0},  // 800, 860
                                           PeriodCase{"N860", "860", "800", 15.8},
                                           PeriodCase{"N200", "200", "300", 67.9},
                                           PeriodCase{"N300", "300", "200", 45.3}),
                         [](const auto& info) { return std::string(info.param.name); });

// The reference line is too long for the rest of row 6: it starts on row 7
// and its last four bytes wrap onto row 8. The demonstration page repeats it
// whole on row 1.
// The explanation page is checked with the others' in
// test_lessons_explanation_pages.cpp; the first entry's page repeats its
// reference data whole.
TEST(Beats, TheEntryPageRepeatsTheReferenceData) {
  const RunResult r = RunFromMenu("T{Enter}{wait 1} ", 1);
  ASSERT_EQ(r.exit_code, 0) << r.fatal_message;
  EXPECT_EQ(test::Row(r, 1), "参考数据:谐振:N1,N2=200,300;拍:N1,N2=800,860");
  EXPECT_EQ(test::Row(r, 2), "    频率N1= [800]?");
}

// With the defaults the sum on the cleared page swells and fades: the
// oscillations are in phase at x 10, 236 and 462 and cancel near 123 and 349.
TEST(Beats, SumOfDefaultsShowsBeats) {
  const RunResult r = RunFromMenu("T{Enter} {Enter}{Enter}{wait 64} ", 34);
  ASSERT_EQ(r.exit_code, 0) << r.fatal_message;
  const Plane& p = r.plane;
  // The page was cleared: only the axes, their labels and the sum are left.
  EXPECT_EQ(test::Row(r, 1), "");
  EXPECT_EQ(test::Row(r, 2), "  X");
  EXPECT_EQ(test::Row(r, 7), std::string(79, ' ') + "T");
  EXPECT_EQ(test::Row(r, 10), "按任意键退出.");
  // The sum swings twice as far as one oscillation, within y 60..140.
  for (int x = 11; x <= 570; ++x) {
    if (TopOf(p, x) < 0) continue;  // only on the axis here
    ASSERT_GE(TopOf(p, x), 60) << x;
    ASSERT_LE(BottomOf(p, x), 140) << x;
  }

  for (int centre : {236, 462}) {
    int top = 200, bottom = 0;
    for (int x = centre - 10; x <= centre + 10; ++x) {
      top = std::min(top, TopOf(p, x));
      bottom = std::max(bottom, BottomOf(p, x));
    }
    EXPECT_LE(top, 61) << centre;
    EXPECT_GE(bottom, 139) << centre;
  }
  for (int centre : {123, 349}) {
    for (int x = centre - 8; x <= centre + 8; ++x) {
      const int top = TopOf(p, x), bottom = BottomOf(p, x);
      if (top < 0) continue;  // on the axis
      EXPECT_GE(top, 94) << x;
      EXPECT_LE(bottom, 106) << x;
    }
  }
}

// A key during any of the three curves ends the lesson at once and is used
// up: the menu gets the next key, Esc, and the program ends.
struct KeyCase {
  const char* name;
  const char* keys;
  double key_at_s;  // when the key comes, from the start of the script
};

class BeatsKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(BeatsKey, KeyDuringCurveEndsLessonWithoutPrompt) {
  const RunResult r = RunFromMenu(GetParam().keys, 30);
  ASSERT_EQ(r.exit_code, 0) << r.fatal_message;
  // Ended by the menu's Esc, not 30 s after the script.
  EXPECT_LT(r.virtual_s, 31 + GetParam().key_at_s + 5);
  // The menu is back: its last row holds lesson V alone.
  EXPECT_NE(test::Row(r, 9).find("驻波"), std::string::npos) << test::Row(r, 9);
  // The key was used up by the lesson: "a" did not select lesson A.
  EXPECT_NE(test::Row(r, 10).find("了解谐振和拍的意义"), std::string::npos) << test::Row(r, 10);
}

INSTANTIATE_TEST_SUITE_P(
    Curves, BeatsKey,
    ::testing::Values(KeyCase{"first", "T{Enter} {Enter}{Enter}{wait 10}a{Esc}", 11},
                      KeyCase{"second", "T{Enter} {Enter}{Enter}{wait 40}a{Esc}", 41},
                      KeyCase{"sum", "T{Enter} {Enter}{Enter}{wait 64} {wait 10}a{Esc}", 76}),
    [](const auto& info) { return std::string(info.param.name); });

// N1 = -1 or N2 = -1 brings the input error; the prompt is asked again.
TEST(Beats, NegativeFrequencyIsRejected) {
  for (const std::string entries : {"-1{Enter}", "{Enter}-1{Enter}"}) {
    const RunResult r = RunFromMenu(
        "T{Enter} " + entries + "{wait 1}{text " + TempFile("reject.txt") + "}{wait 3}", 0.5);
    ASSERT_EQ(r.exit_code, 0) << r.fatal_message;
    ASSERT_EQ(r.snapshots.size(), 1u);
    EXPECT_EQ(r.snapshots[0].text[9].substr(19), "数据输入错误, 检查后重输.") << entries;
    // The error is gone and the same prompt waits for a new entry.
    EXPECT_EQ(test::Row(r, 10), "");
    EXPECT_GE(r.bells, 1);
  }
}

}  // namespace
}  // namespace qm
