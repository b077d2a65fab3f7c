// Lesson J: the stroboscopic picture of a ball down the ramp and round the
// loop, its timing, and the proof page.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "scenario.h"

namespace qm {
namespace {

using test::Row;
using test::RunFromMenu;

using test::PlaneBit;

std::string TempFile(const std::string& name) { return test::TempPath("circular_j_" + name); }

struct Centre {
  int x, y;
};

// The 14 ball centres in pixels: 5 down the ramp, 5 up the right half of the
// loop, 4 down its left half.
constexpr std::array<Centre, 14> kBalls{{{104, 66},
                                         {114, 70},
                                         {143, 82},
                                         {192, 103},
                                         {261, 131},
                                         {341, 148},
                                         {397, 132},
                                         {403, 109},
                                         {377, 94},
                                         {347, 89},
                                         {319, 89},
                                         {292, 95},
                                         {269, 110},
                                         {274, 132}}};

// A filled ball of radius 5: its middle three lines are solid 9 wide.
bool FilledBallAt(const Plane& p, Centre c) {
  for (int y = c.y - 1; y <= c.y + 1; ++y)
    for (int x = c.x - 4; x <= c.x + 4; ++x)
      if (!PlaneBit(p, x, y)) return false;
  return true;
}

TEST(LoopTrack, PictureHasApparatusAndFourteenBalls) {
  const std::string picture = TempFile("picture.png");
  const RunResult r = RunFromMenu("J{Enter} {wait 8}{shot " + picture + "}", 1);
  ASSERT_EQ(r.exit_code, 0) << r.fatal_message;
  ASSERT_EQ(r.snapshots.size(), 1u);
  const Plane& p = r.snapshots[0].plane;
  for (std::size_t k = 0; k < kBalls.size(); ++k)
    EXPECT_TRUE(FilledBallAt(p, kBalls[k])) << "ball " << k;
  // At t = 10 the ball would be below the ground: the ramp stage stops
  // without drawing it.
  EXPECT_FALSE(PlaneBit(p, 349, 168));
  // Ground, ramp surface, the ramp's vertical side, and the loop's extremes.
  for (const Centre c :
       {Centre{100, 150}, Centre{306, 150}, Centre{200, 110}, Centre{100, 70}, Centre{100, 110},
        Centre{260, 118}, Centre{416, 118}, Centre{338, 85}, Centre{338, 151}})
    EXPECT_TRUE(PlaneBit(p, c.x, c.y)) << c.x << "," << c.y;
  EXPECT_FALSE(PlaneBit(p, 307, 150));
  EXPECT_FALSE(PlaneBit(p, 338, 84));
  EXPECT_EQ(r.snapshots[0].text[1], " 如下图,一小球自斜面顶部高H的地方自静止滚下并滚入");
  EXPECT_EQ(r.snapshots[0].text[9], "按任意键继续.");
}

// Ramp and rising balls come one per pause (over 0.5 s apart); the falling
// stage's delay is a counting loop, so its four balls come all at once.
TEST(LoopTrack, BallsComeOnePerPauseThenFourAtOnce) {
  std::string keys = "J{Enter} ";
  const std::string file = TempFile("step.txt");
  for (int k = 0; k < 70; ++k) keys += "{wait 0.1}{text " + file + "}";
  const RunResult r = RunFromMenu(keys, 0.1);
  ASSERT_EQ(r.exit_code, 0) << r.fatal_message;
  std::array<int, 11> seen{};  // snapshots per number of paused balls
  for (const Snapshot& s : r.snapshots) {
    int paused = 0, falling = 0;
    for (std::size_t k = 0; k < kBalls.size(); ++k)
      if (FilledBallAt(s.plane, kBalls[k])) (k < 10 ? paused : falling) += 1;
    ASSERT_TRUE(falling == 0 || falling == 4) << falling;
    if (falling == 4) {
      EXPECT_EQ(paused, 10);
      EXPECT_EQ(s.text[9], "按任意键继续.");
    }
    ++seen[paused];
  }
  // The screen holds 1, 2, ... 9 balls each for a whole pause, seen by at
  // least four snapshots 0.1 s apart.
  for (int n = 1; n <= 9; ++n) EXPECT_GE(seen[n], 4) << n;
  EXPECT_GT(seen[10], 0);
}

TEST(LoopTrack, ProofPageThenExit) {
  const std::string proof = TempFile("proof.txt");
  const RunResult r = RunFromMenu("J{Enter} {wait 6} {wait 0.5}{text " + proof + "}{Enter}", 1);
  ASSERT_EQ(r.exit_code, 0) << r.fatal_message;
  ASSERT_EQ(r.snapshots.size(), 1u);
  const auto& text = r.snapshots[0].text;
  EXPECT_EQ(text[1], " 试证:只有当H=2.5R时,小球才能沿圆环滚动而不掉落。");
  EXPECT_EQ(text[2], " 根据机械能守恒,    mv^2/2=mg(H-2R);      (1)");
  EXPECT_EQ(text[3], " 又对环内最高点,    mv^2/R=mg+N ;N=0      (2)");
  EXPECT_EQ(text[4], " 由(1)、(2)两式,解得:   H=5R/2            (3)");
  EXPECT_EQ(text[9], "按任意键退出.");
  // The picture is gone from the proof page.
  EXPECT_FALSE(PlaneBit(r.snapshots[0].plane, 338, 151));
  // Enter there returns to the menu, which shows lesson J's goal.
  EXPECT_NE(Row(r, 10).find("掌握圆周运动公式"), std::string::npos) << Row(r, 10);
}

}  // namespace
}  // namespace qm
