// Lesson V: incident, reflected and standing wave at five instants.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "scenario.h"

namespace qm {
namespace {

using test::RunFromMenu;

using test::PlaneBit;

std::string TempFile(const std::string& name) { return test::TempPath("waves_v_" + name); }

int TopOf(const Plane& p, int x) {
  for (int y = 36; y < 162; ++y)
    if (PlaneBit(p, x, y)) return y;
  return -1;
}
int BottomOf(const Plane& p, int x) {
  for (int y = 161; y >= 36; --y)
    if (PlaneBit(p, x, y)) return y;
  return -1;
}

// Every point of a curve takes one timer step, so a curve lasts 301 steps and
// a frame 903. Shots are placed by the step they fall in, counted from the
// key that leaves the explanation page.
constexpr double kStepS = 65536.0 / 1193180.0;
std::string WaitUntilStep(double& at_step, double step) {
  const double wait_s = (step - at_step) * kStepS;
  at_step = step;
  return "{wait " + std::to_string(wait_s) + "}";
}

// One run of the whole lesson, shared by the tests below (it lasts over four
// virtual minutes).
class StandingWave : public ::testing::Test {
 protected:
  enum Shot { kSumStart0, kSumEnd0, kSum1, kFrame2, kSum3, kFrame4 };

  static void SetUpTestSuite() {
    double at = 0;
    std::string keys = "V{Enter} ";
    auto shot = [&](double step, const char* name) {
      keys += WaitUntilStep(at, step) + "{shot " + TempFile(name) + "}";
    };
    shot(602 + 17, "sum0_start.png");       // frame T = 0, its sum under way
    shot(602 + 281, "sum0_end.png");        // ... nearly done
    shot(903 + 602 + 275, "sum1.png");      // T = 0.025, the sum past x 560
    shot(2 * 903 + 450, "frame2.png");      // T = 0.05
    shot(3 * 903 + 602 + 275, "sum3.png");  // T = 0.075
    shot(4 * 903 + 450, "frame4.png");      // T = 0.1
    result_ = new RunResult(RunFromMenu(keys, 30));
  }
  static void TearDownTestSuite() {
    delete result_;
    result_ = nullptr;
  }
  static const Plane& At(Shot s) { return result_->snapshots.at(s).plane; }
  static const std::string& Row2(Shot s) { return result_->snapshots.at(s).text.at(1); }

  static RunResult* result_;
};

RunResult* StandingWave::result_ = nullptr;

TEST_F(StandingWave, RunsFiveFramesAndEndsOnWipedPage) {
  const RunResult& r = *result_;
  ASSERT_EQ(r.exit_code, 0) << r.fatal_message;
  ASSERT_EQ(r.snapshots.size(), 6u);
  // The time line of the frames shows the five instants.
  const char* const times[] = {"t= 0", "t= 0", "t= .025", "t= .05", "t= .075", "t= .1"};
  for (int s = 0; s < 6; ++s) {
    const std::string& row = r.snapshots[s].text.at(1);
    EXPECT_EQ(row.substr(row.size() - std::string(times[s]).size()), times[s]) << row;
    EXPECT_NE(row.find("周期P=0.1"), std::string::npos) << row;
  }
  // After the fifth frame the page is wiped: only the bottom band and the
  // prompt remain.
  for (int row = 1; row <= 9; ++row) EXPECT_EQ(test::Row(r, row), "") << row;
  EXPECT_EQ(test::Row(r, 10), "按任意键退出.");
  int lit = 0;
  for (int y = 0; y < 162; ++y)
    for (int x = 0; x < 640; ++x) lit += test::Bit(r, x, y);
  EXPECT_EQ(lit, 0);
}

// At T = 0 the incident and reflected waves cancel: the sum runs along the
// axis and adds no pixel off it.
TEST_F(StandingWave, SumIsFlatAtTimeZero) {
  const Plane& before = At(kSumStart0);
  const Plane& after = At(kSumEnd0);
  int off_axis = 0;
  for (int y = 36; y < 162; ++y)
    for (int x = 0; x < 640; ++x)
      off_axis += PlaneBit(after, x, y) && !PlaneBit(before, x, y) && (y < 99 || y > 101);
  EXPECT_EQ(off_axis, 0);
  // Meanwhile the incident and reflected waves span 70..130.
  EXPECT_EQ(TopOf(before, 10 + 2), 70);
  EXPECT_EQ(BottomOf(before, 210), 130);
}

// At T = 0.025 and 0.075 the sum is the full standing wave, 60 pixels either
// side of the axis at the antinodes, in opposite phases; the nodes stay put.
// The incident and reflected waves keep within 70..130, so the extremes are
// the sum's.
TEST_F(StandingWave, NodesAndAntinodesOfFullSwing) {
  struct Case {
    Shot shot;
    bool up_at_110;  // the antinode at 110 swings up (to y 40), 310 the other way
  };
  for (const Case& c : {Case{kSum1, true}, Case{kSum3, false}}) {
    const Plane& p = At(c.shot);
    for (int x : {110, 310, 510}) {
      const bool up = c.up_at_110 == (x != 310);
      if (up) {
        EXPECT_EQ(TopOf(p, x), 40) << Row2(c.shot) << " x " << x;
      } else {
        EXPECT_EQ(BottomOf(p, x), 160) << Row2(c.shot) << " x " << x;
      }
    }
    // All three curves cross the axis at the nodes 210 and 410, where the
    // ticks span 95..105.
    for (int x : {210, 410}) {
      EXPECT_GE(TopOf(p, x), 95) << Row2(c.shot) << " x " << x;
      EXPECT_LE(BottomOf(p, x), 105) << Row2(c.shot) << " x " << x;
    }
  }
}

// A key during a curve ends the lesson at once, without the exit prompt, and
// is used up: the menu takes the Esc that follows and the program ends.
TEST(StandingWaveKey, KeyDuringCurveEndsLesson) {
  // During the incident, the reflected and the summed curve of the first frame.
  for (double key_at_s : {5.0, 22.0, 38.0}) {
    const RunResult r = RunFromMenu("V{Enter} {wait " + std::to_string(key_at_s) + "}a{Esc}", 30);
    ASSERT_EQ(r.exit_code, 0) << r.fatal_message;
    // Ended by the menu's Esc, not 30 s after the script.
    EXPECT_LT(r.virtual_s, 31 + key_at_s + 5) << key_at_s;
    EXPECT_NE(test::Row(r, 9).find("驻波"), std::string::npos) << test::Row(r, 9);
    // The key was used up by the lesson: "a" did not select lesson A.
    EXPECT_NE(test::Row(r, 10).find("观察驻波波形"), std::string::npos) << test::Row(r, 10);
  }
}

}  // namespace
}  // namespace qm
