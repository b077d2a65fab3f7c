// Lesson N: the eight dotted flights of the bouncing ball and its heights.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario.h"

namespace qm {
namespace {

using test::Row;
using test::RunFromMenu;

using test::PlaneBit;

// Pixels a flight added above the floor, right of the height axis and below
// the prompts (each dot is three pixels wide: x-1..x+1).
struct NewDots {
  int left = -1, right = -1, right_row = -1, top = 999;
};
NewDots Added(const Plane* before, const Plane& after) {
  NewDots d;
  for (int x = 21; x < 640; ++x)
    for (int y = 36; y < 140; ++y)
      if (PlaneBit(after, x, y) && !(before && PlaneBit(*before, x, y))) {
        if (d.left < 0) d.left = x;
        if (x >= d.right) {
          d.right = x;
          d.right_row = y;
        }
        d.top = std::min(d.top, y);
      }
  return d;
}

// Both entries, then the graph in each half-second pause after a flight.
std::string FlightKeys(const std::string& v0, const std::string& e) {
  std::string keys = "N{Enter} " + v0 + "{Enter}" + e + "{Enter}{wait 0.3}{text /dev/null}";
  for (int i = 1; i < 8; ++i) keys += "{wait 0.549}{text /dev/null}";
  return keys;
}

struct Flight {
  int first_x;  // the first dot, on the floor row
  int last_x;   // the last dot above the floor (-1: beyond the screen)
  int last_y;
};

TEST(LessonN, EachFlightStartsWhereThePreviousWentBelowTheFloor) {
  struct Case {
    const char* v0;
    const char* e;
    std::vector<Flight> flights;
  };
  const std::vector<Case> cases = {
      {"",
       "",
       {{20, 116, 134},
        {118, 195, 136},
        {198, 260, 139},
        {262, 310, 136},
        {313, 351, 138},
        {354, 385, 139},
        {387, 411, 139},
        {414, 433, 139}}},
      // Equal flights 98.4 pixels wide: the seventh runs off the screen and
      // the eighth lies wholly beyond it.
      {"",
       "1",
       {{20, 116, 134},
        {118, 214, 134},
        {217, 313, 134},
        {315, 411, 134},
        {414, 510, 134},
        {512, 608, 134},
        {610, -1, 0},
        {709, -1, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("V0=") + c.v0 + " e=" + c.e);
    const RunResult r = RunFromMenu(FlightKeys(c.v0, c.e), 1);
    ASSERT_EQ(r.snapshots.size(), 8u);
    // The first dot of the first flight shows left of the axes' corner.
    EXPECT_EQ(PlaneBit(r.snapshots[0].plane, 19, 140), 1);
    EXPECT_EQ(Added(nullptr, r.snapshots[0].plane).top, 58) << "the first apex";
    for (std::size_t i = 0; i < c.flights.size(); ++i) {
      SCOPED_TRACE("flight " + std::to_string(i + 1));
      const Flight& f = c.flights[i];
      const NewDots d = Added(i ? &r.snapshots[i - 1].plane : nullptr, r.snapshots[i].plane);
      if (f.first_x >= 640) {
        EXPECT_EQ(d.left, -1) << "nothing on the screen";
        continue;
      }
      // The first dot lies on the floor row; the next one, 2.4 pixels on,
      // is the leftmost new pixel above it.
      EXPECT_GE(d.left, f.first_x + 1);
      EXPECT_LE(d.left, f.first_x + 3);
      if (f.last_x < 0) {
        EXPECT_EQ(d.right, 639);
      } else {
        EXPECT_EQ(d.right, f.last_x + 1);
        EXPECT_EQ(d.right_row, f.last_y);
      }
    }
  }
}

TEST(LessonN, HighestLaunchPeaksAboveTheAxis) {
  const RunResult r = RunFromMenu(FlightKeys("45", ""), 1);
  ASSERT_FALSE(r.snapshots.empty());
  EXPECT_EQ(Added(nullptr, r.snapshots[0].plane).top, 37);
}

TEST(LessonN, HeightTable) {
  struct Case {
    const char* v0;
    const char* e;
    std::vector<const char*> heights;
  };
  const std::vector<Case> cases = {
      {"", "", {"81.6", "52.2", "33.4", "21.4", "13.7", "8.8", "5.6", "3.6"}},
      {"0", "0", {"81.6", "52.2", "33.4", "21.4", "13.7", "8.8", "5.6", "3.6"}},
      {"40", "1", {"81.6", "81.6", "81.6", "81.6", "81.6", "81.6", "81.6", "81.6"}},
      {"45", "1", {"103.3", "103.3", "103.3", "103.3", "103.3", "103.3", "103.3", "103.3"}},
      {"35", ".8", {"62.5", "40", "25.6", "16.4", "10.5", "6.7", "4.3", "2.7"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("V0=") + c.v0 + " e=" + c.e);
    const RunResult r =
        RunFromMenu(std::string("N{Enter} ") + c.v0 + "{Enter}" + c.e + "{Enter}{wait 6} ", 1);
    EXPECT_EQ(r.exit_code, 0);
    for (int i = 1; i <= 8; ++i) {
      const std::string n = std::to_string(i);
      EXPECT_EQ(Row(r, i + 1), std::string(37, ' ') + "次数N( " + n + " ):高度H( " + n +
                                   " )= " + c.heights[i - 1]);
    }
    EXPECT_EQ(Row(r, 10), "按任意键退出.");
  }
}

TEST(LessonN, GraphPage) {
  const RunResult r = RunFromMenu(FlightKeys("", ""), 1);
  EXPECT_EQ(Row(r, 1), "初速V0=(35～45) [40]?");
  EXPECT_EQ(Row(r, 2), "恢复系数e=(0.8～1) [.8]?");
  EXPECT_EQ(Row(r, 3), " Y");
  EXPECT_EQ(Row(r, 9), std::string(79, ' ') + "t");
  EXPECT_EQ(Row(r, 10), "按任意键继续.");
  for (int x = 20; x <= 620; x += 40) EXPECT_EQ(test::Bit(r, x, 140), 1) << x;
  for (int y = 45; y <= 140; y += 5) EXPECT_EQ(test::Bit(r, 20, y), 1) << y;
}

TEST(LessonN, RejectedEntries) {
  struct Entry {
    const char* keys;
    bool accepted;
  };
  const std::vector<Entry> entries = {
      {"34.9{Enter}", false},        {"45.1{Enter}", false},        {"-40{Enter}", false},
      {"{Enter}0.79{Enter}", false}, {"{Enter}1.01{Enter}", false}, {"35{Enter}0.8{Enter}", true},
      {"45{Enter}1{Enter}", true},
  };
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.keys);
    const RunResult r =
        RunFromMenu(std::string("N{Enter} ") + e.keys + "{wait 1}{text /dev/null}", 1);
    ASSERT_EQ(r.snapshots.size(), 1u);
    if (e.accepted) {
      EXPECT_EQ(r.snapshots[0].text[9], "");
      EXPECT_EQ(r.bells, 0);
    } else {
      EXPECT_EQ(r.snapshots[0].text[9], std::string(19, ' ') + "数据输入错误, 检查后重输.");
      EXPECT_EQ(r.bells, 1);
    }
  }
}

}  // namespace
}  // namespace qm
