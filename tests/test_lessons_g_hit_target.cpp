// Lesson G, the bullet and the falling target, run through the whole
// program headless.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "scenario.h"

namespace qm::test {
namespace {

const std::string kInputError = "数据输入错误, 检查后重输.";

RunResult RunWithEntries(const std::string& v0, const std::string& c, const std::string& x0,
                         double after_s = 20) {
  return RunFromMenu("G{Enter} " + v0 + "{Enter}" + c + "{Enter}" + x0 + "{Enter}", after_s);
}

// Where the bullet is drawn at time t (pixels), from the lesson's physics.
struct Spot {
  int x, y;
};
Spot Bullet(double v0, double c_deg, double t) {
  const double c = c_deg / 57.3;  // the lesson's own conversion
  return {static_cast<int>(std::lround(250 + v0 * std::cos(c) * t)),
          static_cast<int>(std::lround(140 - (v0 * std::sin(c) * t - 4.9 * t * t) / 2.4))};
}

// A filled dot: its centre and the outline 4 pixels either side are lit.
bool DotAt(const RunResult& r, Spot s) {
  return Bit(r, s.x, s.y) && Bit(r, s.x - 4, s.y) && Bit(r, s.x + 4, s.y);
}
bool NothingNear(const RunResult& r, Spot s) {
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -4; dx <= 4; ++dx)
      if (Bit(r, s.x + dx, s.y + dy)) return false;
  return true;
}

struct FlightCase {
  const char *v0, *c, *x0;
  double v0_value, c_value;
  int pairs;  // bullet and target dots drawn, one pair per 0.4 s from t = 0
};
void PrintTo(const FlightCase& c, std::ostream* os) {
  *os << "entries \"" << c.v0 << "\" \"" << c.c << "\" \"" << c.x0 << "\"";
}

class HitTargetFlight : public ::testing::TestWithParam<FlightCase> {};

TEST_P(HitTargetFlight, DrawsOnePairPerStepUntilTheBulletReachesTheTargetsHeight) {
  const FlightCase& c = GetParam();
  const RunResult r = RunWithEntries(c.v0, c.c, c.x0);
  ASSERT_EQ(r.exit_code, 0) << r.fatal_message;
  EXPECT_EQ(Row(r, 10), "按任意键退出.");
  // Dots from t = 0.4 on (the first pair is only outlines) up to the last.
  for (int k = 1; k < c.pairs; ++k)
    EXPECT_TRUE(DotAt(r, Bullet(c.v0_value, c.c_value, 0.4 * k))) << "t = " << 0.4 * k;
  // The meeting itself is not drawn: nothing at the next step's place.
  EXPECT_TRUE(NothingNear(r, Bullet(c.v0_value, c.c_value, 0.4 * c.pairs)))
      << "t = " << 0.4 * c.pairs;
}

INSTANTIATE_TEST_SUITE_P(
    Flights, HitTargetFlight,
    ::testing::Values(FlightCase{"", "", "", 80, 45, 12}, FlightCase{"0", "0", "0", 80, 45, 12},
                      // The shortest and the longest flights the tests accept.
                      FlightCase{"90.99", "39.01", "399.01", 90.99, 39.01, 6},
                      FlightCase{"69.01", "50.99", "500.99", 69.01, 50.99, 15}),
    test::ParamName);

class HitTargetDefaults : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { result_ = new RunResult(RunWithEntries("", "", "")); }
  static void TearDownTestSuite() {
    delete result_;
    result_ = nullptr;
  }
  static const RunResult& r() { return *result_; }
  static RunResult* result_;
};
RunResult* HitTargetDefaults::result_ = nullptr;

TEST_F(HitTargetDefaults, ApparatusAndLineOfSight) {
  ASSERT_EQ(r().exit_code, 0) << r().fatal_message;
  EXPECT_EQ(Bit(r(), 590, 140), 1) << "end of the ground";
  EXPECT_EQ(Bit(r(), 250, 18), 1) << "height axis just below the Y label";
  EXPECT_EQ(Bit(r(), 591, 140), 0);
  // The line of sight from the gun ends at the target's start (500, 35.85).
  EXPECT_EQ(Bit(r(), 400, 78), 1) << "line of sight at x = 400 (77.6)";
  EXPECT_EQ(Bit(r(), 500, 36), 1);
  EXPECT_EQ(Row(r(), 1).rfind("子弹速度V0=(70～90) [80]? ", 0), 0u) << Row(r(), 1);
  EXPECT_EQ(Row(r(), 2), "发射角C=(40～50) [45]?");
  EXPECT_EQ(Row(r(), 3), "目标距离X0=(400～500) [500]?");
}

TEST_F(HitTargetDefaults, LastPairJustBeforeTheMeeting) {
  // Last bullet dot about (498.9, 75.8), last target dot (500, 75.4).
  EXPECT_TRUE(DotAt(r(), {499, 76}));
  EXPECT_TRUE(DotAt(r(), {500, 75}));
  // The target would have fallen to y = 82.9 at the next step.
  EXPECT_EQ(Bit(r(), 500, 83), 0);
  EXPECT_EQ(Bit(r(), 500, 84), 0);
}

TEST_F(HitTargetDefaults, FirstPairShowsOnlyOutlines) {
  // The first fills start on the ground/axis crossing and on the end of the
  // line of sight, which are border colour: they paint nothing.
  EXPECT_EQ(Bit(r(), 254, 140), 1);  // outline
  EXPECT_EQ(Bit(r(), 246, 140), 1);
  for (const Spot s : {Spot{248, 140}, Spot{249, 139}, Spot{249, 141}, Spot{251, 141}})
    EXPECT_EQ(Bit(r(), s.x, s.y), 0) << s.x << "," << s.y << " inside, off the lines";
}

TEST_F(HitTargetDefaults, LaterDotsAreFilled) {
  // t = 2.0: bullet at (363.1, 101.0), well below the line of sight.
  for (int x = 359; x <= 367; ++x) EXPECT_EQ(Bit(r(), x, 101), 1) << x;
  EXPECT_EQ(Bit(r(), 368, 101), 0);
  EXPECT_EQ(Bit(r(), 358, 101), 0);
}

TEST(HitTarget, OneSecondBetweenPairs) {
  const std::string shot = test::TempPath("g_mid.png");
  // 2.5 s after the last entry the pairs of t = 0 to 0.8 are drawn (one a second).
  const RunResult r = RunFromMenu("G{Enter} {Enter}{Enter}{Enter}{wait 2.5}{shot " + shot + "}");
  ASSERT_EQ(r.snapshots.size(), 1u);
  RunResult mid;
  mid.plane = r.snapshots[0].plane;
  EXPECT_TRUE(DotAt(mid, Bullet(80, 45, 0.8)));
  EXPECT_TRUE(NothingNear(mid, Bullet(80, 45, 1.6)));
}

struct RejectCase {
  int parameter;  // 0 V0, 1 C, 2 X0
  const char* entry;
};
void PrintTo(const RejectCase& c, std::ostream* os) {
  *os << "parameter " << c.parameter << " entry \"" << c.entry << "\"";
}

class HitTargetRejects : public ::testing::TestWithParam<RejectCase> {};

TEST_P(HitTargetRejects, ShowsTheInputErrorAndAsksTheSameParameterAgain) {
  const RejectCase& c = GetParam();
  const std::string shot = test::TempPath("g_reject.txt");
  std::string keys = "G{Enter} ";
  // V0 = 75 when it is not the one rejected: it must survive a later retry.
  for (int p = 0; p < c.parameter; ++p) keys += p == 0 ? "75{Enter}" : "{Enter}";
  keys += std::string(c.entry) + "{Enter}{wait 1}{text " + shot + "}{wait 3}";
  for (int p = c.parameter; p < 3; ++p) keys += "{Enter}";
  const RunResult r = RunFromMenu(keys, 20);
  ASSERT_EQ(r.exit_code, 0) << r.fatal_message;
  ASSERT_EQ(r.snapshots.size(), 1u);
  EXPECT_EQ(r.snapshots[0].text[9], std::string(19, ' ') + kInputError);
  EXPECT_EQ(Row(r, 10), "按任意键退出.");
  EXPECT_GE(r.bells, 1);
  const int row = c.parameter + 1;
  // Asked again at the same place: the row holds the prompt and the new entry.
  EXPECT_EQ(Row(r, row).find(c.entry, Row(r, row).find('?')), std::string::npos) << Row(r, row);
  const double v0 = c.parameter == 0 ? 80 : 75;
  EXPECT_TRUE(DotAt(r, Bullet(v0, 45, 2.0)));
  if (c.parameter > 0) {
    EXPECT_EQ(Row(r, 1).rfind("子弹速度V0=(70～90) [80]? 75", 0), 0u) << Row(r, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(OneBeyondThePrintedRangeIsRejected, HitTargetRejects,
                         ::testing::Values(RejectCase{0, "69"}, RejectCase{0, "91"},
                                           RejectCase{0, "-80"}, RejectCase{1, "39"},
                                           RejectCase{1, "51"}, RejectCase{1, "-45"},
                                           RejectCase{2, "399"}, RejectCase{2, "501"},
                                           RejectCase{2, "-500"}),
                         test::ParamName);

}  // namespace
}  // namespace qm::test
