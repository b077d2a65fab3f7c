// Lesson L: the satellite's path along the tilted orbit, the orbit restored
// behind it after every step, and the key that ends it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "platform/headless/headless_platform.h"
#include "scenario.h"

namespace qm {
namespace {

using test::Row;
using test::RunFromMenu;

using test::PlaneBit;

std::string TempFile(const std::string& name) { return test::TempPath("circular_l_" + name); }

using Pixels = std::set<std::pair<int, int>>;

// The Earth and the orbit alone, and the satellite disc as the lesson
// captures it (relative to the sprite's corner), drawn by a Console of our own.
struct Scene {
  Plane background{};
  Pixels disc;
  int disc_x0 = 0, disc_y0 = 0;  // the disc's leftmost and top offsets
};

Scene MakeScene() {
  HeadlessPlatform platform({}, 0, 1);
  Console con(platform);
  con.SetMode(2);
  con.DrawCircle(40, 100, 8, 2);
  con.PaintRegion(40, 100, 2, 2);
  Scene s;
  s.disc_x0 = s.disc_y0 = 99;
  for (int y = 95; y <= 105; ++y)
    for (int x = 30; x <= 50; ++x)
      if (con.PixelAt(x, y)) {
        s.disc.insert({x - 30, y - 95});
        s.disc_x0 = std::min(s.disc_x0, x - 30);
        s.disc_y0 = std::min(s.disc_y0, y - 95);
      }
  con.ClearScreen(ClearKind::WholeScreen);
  con.DrawCircle(320, 100, 20, 1);
  con.PaintRegion(320, 100, 1, 1);
  con.DrawCircle(320, 100, 280, 3, 0.2083333);
  s.background = con.Raster();
  return s;
}

struct Corner {
  int x, y;
};

// The sprite's corner if the snapshot is exactly the Earth, the orbit and
// one satellite: the orbit line is whole wherever the satellite has been.
// The bottom band and the key prompt on row 10 are left out.
std::optional<Corner> SatelliteCorner(const Scene& scene, const Plane& p) {
  Pixels diff;
  int x0 = 9999, y0 = 9999;
  for (int y = 0; y < 180; ++y)
    for (int x = 0; x < 640; ++x)
      if (!(y >= 162 && x < 112) && PlaneBit(p, x, y) != PlaneBit(scene.background, x, y)) {
        diff.insert({x, y});
        x0 = std::min(x0, x), y0 = std::min(y0, y);
      }
  if (diff.empty()) return std::nullopt;
  const Corner c{x0 - scene.disc_x0, y0 - scene.disc_y0};
  Pixels expected;
  for (const auto& [dx, dy] : scene.disc) expected.insert({c.x + dx, c.y + dy});
  if (diff != expected) return std::nullopt;
  return c;
}

// A step lasts four clock steps (the pause of 20 hundredths).
constexpr double kStepS = 4 * 65536.0 / 1193180.0;

struct StepCase {
  double at_step;  // snapshot time in steps from the first step's start
  bool placed;     // whether the corner is known then
  int x_lo, x_hi, y;
};

// Snapshot times fall 0.4 to 0.55 of a step after a step's expected start, which allows for the
// first step's unknown share of a clock step. Steps 1 and 1122 are at
// x = -280, steps 561 and 562 both at +280 (the turning point is taken
// twice); 281 and 842 at x = 0, in front of and behind the Earth.
TEST(MovingSatellite, SatelliteRunsRoundTheOrbitAndLeavesItWhole) {
  const Scene scene = MakeScene();
  ASSERT_GT(scene.disc.size(), 60u);
  const std::vector<StepCase> cases{{0.55, true, 32, 32, 96},     {100.4, false, 0, 0, 0},
                                    {280.4, true, 311, 312, 154}, {560.4, true, 592, 592, 96},
                                    {700.4, false, 0, 0, 0},      {841.4, true, 312, 313, 38},
                                    {1121.4, true, 32, 32, 96}};
  std::string keys = "L{Enter} ";
  double t = 0.1;  // the driver's gap after the space key
  for (const StepCase& c : cases) {
    keys +=
        "{wait " + std::to_string(c.at_step * kStepS - t) + "}{text " + TempFile("step.txt") + "}";
    t = c.at_step * kStepS;
  }
  keys += "{shot " + TempFile("orbit.png") + "}";
  const RunResult r = RunFromMenu(keys, 0.01);
  ASSERT_EQ(r.exit_code, 0) << r.fatal_message;
  ASSERT_EQ(r.snapshots.size(), cases.size() + 1);
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const StepCase& c = cases[k];
    const std::optional<Corner> corner = SatelliteCorner(scene, r.snapshots[k].plane);
    ASSERT_TRUE(corner) << "step " << c.at_step << ": not the orbit and one satellite";
    EXPECT_EQ(r.snapshots[k].text[9], "按任意键退出.");
    if (!c.placed) continue;
    EXPECT_GE(corner->x, c.x_lo) << c.at_step;
    EXPECT_LE(corner->x, c.x_hi) << c.at_step;
    EXPECT_EQ(corner->y, c.y) << c.at_step;
  }
}

// The key is taken by the step's prompt and ends the lesson at once; the
// Enter after it reaches the menu, which runs lesson L again.
TEST(MovingSatellite, KeyEndsTheLessonAndIsUsedUp) {
  const RunResult r = RunFromMenu("L{Enter} {wait 3}K{Enter}", 0.5);
  ASSERT_EQ(r.exit_code, 0) << r.fatal_message;
  EXPECT_EQ(Row(r, 3), "       高中物理力学微机演示");
  EXPECT_EQ(Row(r, 5), "       运动的卫星");
  EXPECT_EQ(Row(r, 10), "按任意键继续.");
}

}  // namespace
}  // namespace qm
