// Lesson R, outflow from a small hole, run through the whole program headless.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "scenario.h"

namespace qm::test {
namespace {

// One drawn moment: the water level's row and the outflow speed.
struct Moment {
  int tau;
  double surface_y;
  double v;
};
constexpr Moment kMoments[] = {
    {0, 40.00, 34.293}, {2, 50.89, 31.026},  {4, 60.68, 27.760},  {6, 69.39, 24.493},
    {8, 77.01, 21.226}, {10, 83.54, 17.960}, {12, 88.99, 14.693}, {14, 93.34, 11.426},
    {16, 96.60, 8.160}, {18, 98.78, 4.893},  {20, 99.87, 1.626},
};

int Px(double v) { return static_cast<int>(std::lround(v)); }

class OutflowPicture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { result_ = new RunResult(RunFromMenu("R{Enter} ", 10)); }
  static void TearDownTestSuite() {
    delete result_;
    result_ = nullptr;
  }
  static const RunResult& r() { return *result_; }
  static RunResult* result_;
};
RunResult* OutflowPicture::result_ = nullptr;

TEST_F(OutflowPicture, TankPostAndShelf) {
  ASSERT_EQ(r().exit_code, 0) << r().fatal_message;
  EXPECT_EQ(Row(r(), 10), "按任意键退出.");
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(Row(r(), i), "") << "row " << i;
  for (int x = 40; x <= 600; x += 40) EXPECT_EQ(Bit(r(), x, 160), 1) << "floor " << x;
  EXPECT_EQ(Bit(r(), 39, 160), 0);
  EXPECT_EQ(Bit(r(), 601, 160), 0);
  for (int y = 20; y <= 160; ++y) EXPECT_EQ(Bit(r(), 100, y), 1) << "left wall " << y;
  EXPECT_EQ(Bit(r(), 100, 19), 0);
  for (int y = 22; y <= 100; ++y) EXPECT_EQ(Bit(r(), 280, y), 1) << "right wall " << y;
  EXPECT_EQ(Bit(r(), 280, 21), 0);
  // The lower half of the hole stays open: the jets start at its centre.
  for (int y = 101; y <= 104; ++y) EXPECT_EQ(Bit(r(), 280, y), 0) << "hole " << y;
  for (int y = 105; y <= 160; ++y) EXPECT_EQ(Bit(r(), 280, y), 1) << "right wall " << y;
  for (int y = 100; y <= 160; ++y) EXPECT_EQ(Bit(r(), 520, y), 1) << "post " << y;
  EXPECT_EQ(Bit(r(), 520, 99), 0);
  for (int x = 280; x <= 520; ++x) EXPECT_EQ(Bit(r(), x, 120), 1) << "shelf " << x;
  EXPECT_EQ(Bit(r(), 521, 120), 0);
}

TEST_F(OutflowPicture, ElevenLevelsAndJets) {
  for (const Moment& m : kMoments) {
    const int y = Px(m.surface_y);
    for (int x = 100; x <= 280; x += 20) EXPECT_EQ(Bit(r(), x, y), 1) << "level, tau " << m.tau;
    // Points of the jet at s = 1.5 (y 111.0) and s = 3 (y 144.1).
    EXPECT_EQ(Bit(r(), Px(280 + 1.5 * m.v), 111), 1) << "jet, tau " << m.tau;
    EXPECT_EQ(Bit(r(), Px(280 + 3 * m.v), 144), 1) << "jet, tau " << m.tau;
  }
  // Between the levels the tank is empty (rows 41 to 50 hold no level).
  for (int y = 41; y <= 50; ++y) EXPECT_EQ(Bit(r(), 190, y), 0) << y;
}

TEST_F(OutflowPicture, NoJetGoesBelowTheFloorOrReachesThePost) {
  // Below the floor: the key prompt's row from y = 162 on, left of x = 104.
  for (int y = 161; y < 180; ++y)
    for (int x = y == 161 ? 0 : 104; x < 640; ++x) EXPECT_EQ(Bit(r(), x, y), 0) << x << "," << y;
  // The longest jet ends at x = 400; right of it only the shelf and the post.
  for (int y = 100; y < 160; ++y)
    for (int x = 401; x < 520; ++x)
      if (y != 120) {
        EXPECT_EQ(Bit(r(), x, y), 0) << x << "," << y;
      }
}

TEST(Outflow, HalfASecondBetweenMoments) {
  const std::string shot = test::TempPath("r_mid.png");
  const RunResult r = RunFromMenu("R{Enter} {wait 1.5}{shot " + shot + "}");
  ASSERT_EQ(r.snapshots.size(), 1u);
  RunResult mid;
  mid.plane = r.snapshots[0].plane;
  // After 1.5 s the first moments are drawn, the last one and the shelf not yet.
  EXPECT_EQ(Bit(mid, 190, Px(kMoments[1].surface_y)), 1);
  EXPECT_EQ(Bit(mid, 190, Px(kMoments[10].surface_y)), 0);
  EXPECT_EQ(Bit(mid, 400, 120), 0);
}

}  // namespace
}  // namespace qm::test
