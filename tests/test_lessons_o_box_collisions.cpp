// Lesson O: the ball's path in the box, its beeps at the walls, and the key
// that ends it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "scenario.h"

namespace qm {
namespace {

using test::Row;
using test::RunFromMenu;

using test::PlaneBit;

struct Centre {
  int x, y;
  friend bool operator==(const Centre&, const Centre&) = default;
};

// The ball is the only drawing inside the box; its outline reaches 10 pixels
// left and right of the centre and 4 above and below.
std::optional<Centre> Ball(const Plane& p) {
  int x0 = 999, x1 = -1, y0 = 999, y1 = -1;
  for (int y = 29; y <= 175; ++y)
    for (int x = 147; x <= 533; ++x)
      if (PlaneBit(p, x, y)) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  if (x1 < 0) return std::nullopt;
  EXPECT_EQ(x1 - x0, 20);
  EXPECT_EQ(y1 - y0, 8);
  return Centre{(x0 + x1) / 2, (y0 + y1) / 2};
}

TEST(LessonO, PathTurnsAtTheWalls) {
  // A look at the screen every 20 ms catches every step of one clock tick.
  std::string keys = "O{Enter} ";
  for (int i = 0; i < 800; ++i) keys += "{wait 0.02}{text /dev/null}";
  const RunResult r = RunFromMenu(keys, 0.1);
  std::vector<Centre> path;
  for (const Snapshot& s : r.snapshots) {
    const std::optional<Centre> c = Ball(s.plane);
    ASSERT_TRUE(c.has_value());
    if (path.empty() || !(path.back() == *c)) path.push_back(*c);
  }
  ASSERT_GT(path.size(), 100u);
  // The first steps pass before the first look: find how many.
  const int skipped = (path[0].x - 340) / 2;
  ASSERT_GE(skipped, 0);
  ASSERT_EQ(path[0].y - 102, path[0].x - 340) << "on the first diagonal from (340, 102)";
  for (std::size_t i = 1; i < path.size(); ++i) {
    EXPECT_EQ(std::abs(path[i].x - path[i - 1].x), 2) << i;
    EXPECT_EQ(std::abs(path[i].y - path[i - 1].y), 2) << i;
  }
  auto at = [&](int step) { return path.at(static_cast<std::size_t>(step - skipped)); };
  // The bottom wall after 34 steps, the right wall after 91, the top after 102.
  EXPECT_EQ(at(33), (Centre{406, 168}));
  EXPECT_EQ(at(34), (Centre{408, 170}));
  EXPECT_EQ(at(35), (Centre{410, 168}));
  EXPECT_EQ(at(90), (Centre{520, 58}));
  EXPECT_EQ(at(91), (Centre{522, 56}));
  EXPECT_EQ(at(92), (Centre{520, 54}));
  EXPECT_EQ(at(102), (Centre{500, 34}));
  EXPECT_EQ(at(103), (Centre{498, 36}));
  EXPECT_EQ(at(273), (Centre{158, 104}));
  EXPECT_EQ(at(274), (Centre{160, 106}));
  // Every turn is at a wall line less the margin, and never in a corner.
  for (std::size_t i = 1; i + 1 < path.size(); ++i) {
    const bool turn_x = (path[i].x - path[i - 1].x) != (path[i + 1].x - path[i].x);
    const bool turn_y = (path[i].y - path[i - 1].y) != (path[i + 1].y - path[i].y);
    if (turn_x) {
      EXPECT_TRUE(path[i].x == 158 || path[i].x == 522) << path[i].x;
    }
    if (turn_y) {
      EXPECT_TRUE(path[i].y == 34 || path[i].y == 170) << path[i].y;
    }
    EXPECT_FALSE(turn_x && turn_y);
  }
  for (const Centre& c : path) {
    EXPECT_GE(c.x, 158);
    EXPECT_LE(c.x, 522);
    EXPECT_GE(c.y, 34);
    EXPECT_LE(c.y, 170);
  }
  // The box stays whole: the ball never touches it.
  const Plane& last = r.snapshots.back().plane;
  for (int x = 146; x <= 534; x += 4) EXPECT_TRUE(PlaneBit(last, x, 28) && PlaneBit(last, x, 176));
  for (int y = 28; y <= 176; y += 4) EXPECT_TRUE(PlaneBit(last, 146, y) && PlaneBit(last, 534, y));
}

// A key ends the lesson at once, with one beep for every wall hit before.
TEST(LessonO, KeyEndsTheMotionAfterItsBeeps) {
  struct Case {
    double key_s;
    int bells;
  };
  const std::vector<Case> cases = {{1.0, 0}, {3.0, 1}, {5.3, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE("key at " + std::to_string(c.key_s));
    // The look at the screen comes with the key, so it shows the last step.
    const RunResult r =
        RunFromMenu("O{Enter} {wait " + std::to_string(c.key_s) + "}{text /dev/null}x", 0.5);
    EXPECT_EQ(r.exit_code, 0);
    ASSERT_EQ(r.snapshots.size(), 1u);
    const std::optional<Centre> b = Ball(r.snapshots[0].plane);
    ASSERT_TRUE(b.has_value());
    switch (c.bells) {
      case 0:  // still on the first diagonal, going down
        EXPECT_EQ(b->y - 102, b->x - 340);
        EXPECT_LT(b->y, 170);
        break;
      case 1:  // up from the bottom wall towards the right one
        EXPECT_EQ(b->x + b->y, 578);
        EXPECT_GT(b->x, 408);
        EXPECT_LT(b->x, 522);
        break;
      case 2:  // back from the right wall, not yet at the top
        EXPECT_EQ(b->x - b->y, 466);
        EXPECT_LT(b->x, 522);
        EXPECT_GT(b->y, 34);
        break;
    }
    EXPECT_EQ(r.bells, c.bells);
    EXPECT_EQ(r.snapshots[0].text[9], "按任意键退出.");
    EXPECT_NE(Row(r, 10), "按任意键退出.") << "back on the menu";
  }
}

TEST(LessonO, Pages) {
  const RunResult r = RunFromMenu("O{Enter}{wait 1}{text /dev/null} {wait 1}", 0.1);
  ASSERT_EQ(r.snapshots.size(), 1u);
  EXPECT_EQ(r.snapshots[0].mode, 1);
  EXPECT_EQ(r.snapshots[0].text[2], "       高中物理力学微机演示");
  EXPECT_EQ(r.snapshots[0].text[4], "       小球与方框的连续斜碰");
  EXPECT_EQ(r.snapshots[0].text[9], "按任意键继续.");
  EXPECT_EQ(r.mode, 2);
  for (int row = 1; row <= 9; ++row) EXPECT_EQ(Row(r, row), "");
  EXPECT_EQ(Row(r, 10), "按任意键退出.");
}

}  // namespace
}  // namespace qm
