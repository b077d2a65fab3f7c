// Lesson Q: the dumbbell's stroboscopic pictures, translating on the left,
// translating and turning on the right.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario.h"

namespace qm {
namespace {

using test::Row;
using test::RunFromMenu;

using test::PlaneBit;

// A ball is a filled disc of radius 8 with the default aspect of mode 2:
// 17 pixels wide on rows -1..1, 15 on rows +-2 and 11 on rows +-3.
int UnfilledBallPixels(const Plane& p, int cx, int cy) {
  constexpr int kHalfWidth[] = {8, 8, 7, 5};
  int missing = 0;
  for (int dy = -3; dy <= 3; ++dy) {
    const int w = kHalfWidth[dy < 0 ? -dy : dy];
    for (int dx = -w; dx <= w; ++dx) missing += !PlaneBit(p, cx + dx, cy + dy);
  }
  return missing;
}

// The whole run: explanation page, both pictures and the exit prompt, with
// a look at the screen while the turning rod stands vertical (t = 90).
RunResult WholeLesson() { return RunFromMenu("Q{Enter} {wait 13.95}{text /dev/null}{wait 8}", 1); }

TEST(LessonQ, TranslationKeepsTheRodLevel) {
  const RunResult r = WholeLesson();
  EXPECT_EQ(r.exit_code, 0);
  std::vector<int> expected;
  for (int y = 150; y >= 20; y -= 10) expected.push_back(y);
  // Between the balls and the centre only the 14 rods cross these columns
  // (above the prompt on row 10).
  for (int x : {90, 170}) {
    std::vector<int> rows;
    for (int y = 161; y >= 0; --y)
      if (PlaneBit(r.plane, x, y)) rows.push_back(y);
    EXPECT_EQ(rows, expected) << "x=" << x;
  }
  for (int y : expected) {
    SCOPED_TRACE("y=" + std::to_string(y));
    EXPECT_EQ(UnfilledBallPixels(r.plane, 60, y), 0);
    EXPECT_EQ(UnfilledBallPixels(r.plane, 180, y), 0);
    EXPECT_EQ(PlaneBit(r.plane, 51, y), 0);
    EXPECT_EQ(PlaneBit(r.plane, 189, y), 0);
    EXPECT_EQ(PlaneBit(r.plane, 60, y - 4), 0);
    EXPECT_EQ(PlaneBit(r.plane, 180, y + 4), 0);
  }
  // The path of the centre and the force at the centre.
  for (int y = 0; y <= 150; y += 5) EXPECT_EQ(PlaneBit(r.plane, 120, y), 1) << y;
  EXPECT_EQ(PlaneBit(r.plane, 120, 148), 1);
  // Its left corner lies under the label C, printed over it.
  EXPECT_EQ(PlaneBit(r.plane, 113, 158), 1);
  EXPECT_EQ(PlaneBit(r.plane, 130, 158), 1);
}

TEST(LessonQ, RotatingRodIsVerticalAtNinetyDegrees) {
  const RunResult r = WholeLesson();
  ASSERT_EQ(r.snapshots.size(), 1u);
  const Plane& p = r.snapshots[0].plane;
  // From (390, 115) to (390, 65), balls exchanged top and bottom later.
  for (int y = 65; y <= 115; ++y) EXPECT_EQ(PlaneBit(p, 390, y), 1) << y;
  for (int y = 69; y <= 86; ++y) {
    EXPECT_EQ(PlaneBit(p, 389, y), 0) << y;
    EXPECT_EQ(PlaneBit(p, 391, y), 0) << y;
  }
  EXPECT_EQ(UnfilledBallPixels(p, 390, 115), 0);
  EXPECT_EQ(UnfilledBallPixels(p, 390, 65), 0);
  EXPECT_EQ(PlaneBit(p, 390, 61), 0) << "nothing above the top ball yet";
  // The centre, 60 rows up from its start.
  EXPECT_EQ(PlaneBit(p, 388, 90), 1);
  EXPECT_EQ(PlaneBit(p, 392, 90), 1);
  // The path of the centre comes only after the last position.
  EXPECT_EQ(PlaneBit(p, 390, 20), 0);
}

TEST(LessonQ, RotatingRodEndsTurnedTwoHundredDegrees) {
  const RunResult r = WholeLesson();
  // t = 0 level at row 150; t = 180 level at row 30 with the balls
  // exchanged; t = 200 the last position.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{
           {330, 150}, {450, 150}, {450, 30}, {330, 30}, {446, 8}, {334, 25}}) {
    EXPECT_EQ(UnfilledBallPixels(r.plane, x, y), 0) << x << "," << y;
  }
  for (int x = 342; x <= 438; x += 8) {
    EXPECT_EQ(PlaneBit(r.plane, x, 30), 1) << x;
    EXPECT_EQ(PlaneBit(r.plane, x, 150), 1) << x;
  }
  for (int y = 0; y <= 150; y += 5) EXPECT_EQ(PlaneBit(r.plane, 390, y), 1) << y;
  // The force beside the centre.
  EXPECT_EQ(PlaneBit(r.plane, 410, 150), 1);
  EXPECT_EQ(PlaneBit(r.plane, 400, 160), 1);
  EXPECT_EQ(PlaneBit(r.plane, 420, 160), 1);
}

TEST(LessonQ, Labels) {
  const RunResult r = WholeLesson();
  EXPECT_EQ(Row(r, 1), std::string(13, ' ') + "Y" + std::string(33, ' ') + "Y");
  EXPECT_EQ(Row(r, 9), std::string(13, ' ') + "C    F" + std::string(28, ' ') + "C     F");
  EXPECT_EQ(Row(r, 10), "按任意键退出.");
  for (int row = 2; row <= 8; ++row) EXPECT_EQ(Row(r, row), "") << row;
}

}  // namespace
}  // namespace qm
