// Lesson P: the ladder's statics, the drawn ladder and the climbing figure.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "scenario.h"

namespace qm {
namespace {

using test::Bit;
using test::Row;
using test::RunFromMenu;

// The figure as drawn: head top right, arm to the left, body, legs.
constexpr const char* kFigure[32] = {
    "........###.", ".......#...#", ".......#...#", ".......#...#", "........###.", "........##..",
    ".......####.", ".###########", "##.....#####", ".....#######", "...##..#####", "..#....#####",
    ".#.....#####", ".......#####", ".......#####", ".......#####", ".....#######", "....#......#",
    "...#.......#", "..#........#", "..#........#", "..#........#", "...#.......#", "...#...#...#",
    ".....##....#", "...#.......#", "...........#", "...........#", "...........#", "...........#",
    "...........#", ".........###",
};

using test::PlaneBit;

using Placement = std::pair<int, int>;

// Two pictures of the same ladder differ only by the figure (drawn by XOR):
// the placements whose figures make up the whole difference. The prompt on
// row 10 (x < 104) is left out.
std::set<Placement> Figures(const Plane& a, const Plane& b) {
  std::vector<std::uint8_t> diff(640 * 180, 0);
  for (int y = 0; y < 180; ++y)
    for (int x = y >= 162 ? 104 : 0; x < 640; ++x)
      diff[y * 640 + x] = static_cast<std::uint8_t>(PlaneBit(a, x, y) ^ PlaneBit(b, x, y));
  auto matches = [&](int x0, int y0) {
    for (int r = 0; r < 32; ++r)
      for (int c = 0; c < 12; ++c) {
        const int x = x0 + c, y = y0 + r;
        const int d = (x >= 0 && x < 640 && y < 180) ? diff[y * 640 + x] : 0;
        if (d != (kFigure[r][c] == '#')) return false;
      }
    return true;
  };
  std::set<Placement> found;
  for (int y = 0; y < 180; ++y)
    for (int x = 0; x < 640; ++x)
      if (diff[y * 640 + x] && matches(x - 8, y)) {
        found.insert({x - 8, y});
        for (int r = 0; r < 32; ++r)
          for (int c = 0; c < 12; ++c)
            if (kFigure[r][c] == '#') diff[(y + r) * 640 + x - 8 + c] = 0;
      }
  int left = 0;
  for (std::uint8_t d : diff) left += d;
  EXPECT_EQ(left, 0) << "differences that are not the figure";
  return found;
}

DriverOptions LadderRun(const std::string& entries) {
  DriverOptions o;
  o.headless = true;
  o.keys = "{wait 31}P{Enter} " + entries + " ";
  return o;
}

// Runs the climb with a look at the screen 100 ms after the key that starts
// it. The clock is set so that a clock step begins as the first Pause
// starts, which keeps the first placement on the screen for two full steps
// (about 110 ms). Key timing does not depend on the clock, so a first run
// finds when that key is read.
RunResult RunWithFirstPlacement(const std::string& entries, double climb_s) {
  DriverOptions o = LadderRun(entries);
  o.after_s = 0;
  const std::int64_t key_ms = std::llround(RunHeadless(o).virtual_s * 1000);
  auto tick = [](std::int64_t ms) { return ms * 1193180 / 65536000; };
  std::int64_t clock = 10 * 3600 * 1000;
  while (tick(clock + key_ms + 2) == tick(clock + key_ms + 1)) ++clock;
  o.clock_ms = static_cast<std::uint32_t>(clock);
  o.keys += "{text /dev/null}";
  o.after_s = climb_s;
  return RunHeadless(o);
}

struct ClimbCase {
  const char* entries;  // L, W1, W2, MA, MB, B
  Placement first;
  Placement last;
};

TEST(LessonP, FigureClimbsToTheLimit) {
  const std::vector<ClimbCase> cases = {
      // The defaults: s = 30 to 186.
      {"{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}", {295, 141}, {241, 55}},
      // The top of the ladder lies above the screen and is cut off there.
      {"5{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}", {322, 141}, {253, 29}},
      // The climb would take the figure over the top edge at s = 276: it
      // stops at s = 275, the last placement on the screen.
      {"{Enter}{Enter}{Enter}{Enter}{Enter}80{Enter}", {246, 142}, {204, 0}},
      {"3{Enter}{Enter}{Enter}{Enter}{Enter}80{Enter}", {232, 142}, {190, 0}},
      {"5{Enter}40{Enter}80{Enter}{Enter}{Enter}80{Enter}", {260, 142}, {218, 0}},
  };
  for (const ClimbCase& c : cases) {
    SCOPED_TRACE(c.entries);
    const RunResult r = RunWithFirstPlacement(c.entries, 40);
    EXPECT_EQ(r.exit_code, 0) << r.fatal_message;
    EXPECT_EQ(Row(r, 10), "按任意键退出.");
    ASSERT_EQ(r.snapshots.size(), 1u);
    EXPECT_EQ(Figures(r.snapshots[0].plane, r.plane), (std::set<Placement>{c.first, c.last}));
  }
}

// With a negative D0 there is no climbing step: the figure stands where the
// climb would begin, at the foot of the ladder.
TEST(LessonP, NoClimbLeavesTheFigureAtTheFoot) {
  DriverOptions no_climb = LadderRun("5{Enter}40{Enter}60{Enter}.05{Enter}.1{Enter}60{Enter}");
  no_climb.after_s = 2;
  const RunResult r = RunHeadless(no_climb);
  EXPECT_EQ(r.exit_code, 0) << r.fatal_message;
  EXPECT_EQ(Row(r, 10), "按任意键退出.");
  // The same ladder with more friction: a climb to s = 106.
  DriverOptions climb = LadderRun("5{Enter}40{Enter}60{Enter}.1{Enter}.2{Enter}60{Enter}");
  climb.after_s = 20;
  const RunResult ref = RunHeadless(climb);
  EXPECT_EQ(Figures(r.plane, ref.plane), (std::set<Placement>{{380, 142}, {342, 103}}));
}

TEST(LessonP, LadderRails) {
  const RunResult r =
      RunFromMenu("P{Enter} {Enter}{Enter}{Enter}{Enter}{Enter}{Enter} {wait 20}", 1);
  // Floor and wall.
  for (int x = 200; x <= 600; x += 10) EXPECT_EQ(Bit(r, x, 180), 1) << x;
  for (int y = 2; y <= 180; y += 6) EXPECT_EQ(Bit(r, 200, y), 1) << y;
  EXPECT_EQ(Bit(r, 200, 1), 0);
  EXPECT_EQ(Bit(r, 601, 180), 0);
  // The first rail runs from (309, 180) to (200, 30), the second 6 pixels
  // beside it, from (315, 178) to (206, 28).
  int top = 999, top_right = -1, low_right = -1, low_row = -1;
  for (int y = 0; y < 180; ++y)
    for (int x = 201; x < 640; ++x)
      if (Bit(r, x, y)) {
        if (y < top) top = y, top_right = x;
        if (y == top) top_right = std::max(top_right, x);
        if (x > low_right) low_right = x, low_row = y;
      }
  EXPECT_EQ(top, 28);
  EXPECT_EQ(top_right, 206);
  EXPECT_EQ(low_right, 315);
  EXPECT_EQ(low_row, 178);
  EXPECT_TRUE(Bit(r, 254, 105) || Bit(r, 255, 105));
  EXPECT_EQ(Bit(r, 262, 105), 1);
  EXPECT_EQ(Bit(r, 258, 105), 0);
}

// The display column at which `part` starts in a text row (a Chinese
// character takes two columns).
int ColumnOf(const std::string& row, const std::string& part) {
  const std::size_t at = row.find(part);
  if (at == std::string::npos) return -1;
  int col = 1;
  for (std::size_t i = 0; i < at;) {
    const unsigned char b = static_cast<unsigned char>(row[i]);
    const std::size_t len = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
    col += len == 1 ? 1 : 2;
    i += len;
  }
  return col;
}

TEST(LessonP, Results) {
  struct Case {
    const char* entries;
    std::vector<std::string> values;  // D0, NA, NB, FA, FB as printed
  };
  const std::vector<Case> cases = {
      {"{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}", {" 2.3", " 19.6", " 98", " 2", " 19.6"}},
      {"0{Enter}0{Enter}0{Enter}0{Enter}0{Enter}0{Enter}", {" 2.3", " 19.6", " 98", " 2", " 19.6"}},
      {"3{Enter}{Enter}{Enter}{Enter}{Enter}80{Enter}", {" 4.2", " 19.6", " 98", " 2", " 19.6"}},
      {"{Enter}{Enter}{Enter}{Enter}{Enter}80{Enter}", {" 5.6", " 19.6", " 98", " 2", " 19.6"}},
      {"5{Enter}40{Enter}60{Enter}.05{Enter}.1{Enter}60{Enter}",
       {"-.2", " 10", " 99.5", " .5", " 10"}},
  };
  const char* labels[] = {
      "人达最大高度D0=", "墙壁反力NA=", "地面反力NB=", "墙壁摩擦力FA=", "地面摩擦力FB="};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    const RunResult r = RunFromMenu(std::string("P{Enter} ") + c.entries + "{wait 1}", 1);
    for (int i = 0; i < 5; ++i) {
      const std::string row = Row(r, i + 1);
      EXPECT_EQ(ColumnOf(row, labels[i]), 40) << row;
      EXPECT_TRUE(row.ends_with(std::string(labels[i]) + c.values[i])) << row;
    }
    EXPECT_TRUE(Row(r, 6).starts_with(" 倾角B=(60～80) [70]?")) << Row(r, 6);
    EXPECT_EQ(Row(r, 10), "按任意键继续.");
  }
}

TEST(LessonP, AcceptanceBounds) {
  struct Entry {
    int index;  // 0 = L .. 5 = B
    const char* value;
    bool accepted;
  };
  const std::vector<Entry> entries = {
      {0, "2.9", false},  {0, "5.1", false},  {0, "3", true},   {0, "5", true},
      {1, "19.9", false}, {1, "40.1", false}, {1, "20", true},  {1, "40", true},
      {2, "59.9", false}, {2, "80.1", false}, {2, "60", true},  {2, "80", true},
      {3, ".04", false},  {3, ".11", false},  {3, ".05", true}, {3, ".1", true},
      {4, ".09", false},  {4, ".21", false},  {4, ".1", true},  {4, ".2", true},
      {5, "59", false},   {5, "81", false},   {5, "60", true},  {5, "80", true},
      {5, "-70", false},
  };
  for (const Entry& e : entries) {
    SCOPED_TRACE(std::to_string(e.index) + ": " + e.value);
    std::string keys = "P{Enter} ";
    for (int i = 0; i < e.index; ++i) keys += "{Enter}";
    keys += std::string(e.value) + "{Enter}{wait 1}{text /dev/null}";
    const RunResult r = RunFromMenu(keys, 1);
    ASSERT_EQ(r.snapshots.size(), 1u);
    const std::vector<std::string>& text = r.snapshots[0].text;
    if (e.accepted) {
      EXPECT_EQ(r.bells, 0);
      // The next prompt, or after the last entry the results, are there.
      if (e.index < 5) {
        EXPECT_NE(text[e.index + 1], "");
      } else {
        EXPECT_EQ(ColumnOf(text[0], "人达最大高度D0="), 40);
      }
    } else {
      EXPECT_EQ(text[9], std::string(19, ' ') + "数据输入错误, 检查后重输.");
      EXPECT_EQ(r.bells, 1);
      if (e.index < 5) {
        EXPECT_EQ(text[e.index + 1], "") << "asked again, not the next";
      }
    }
  }
}

}  // namespace
}  // namespace qm
