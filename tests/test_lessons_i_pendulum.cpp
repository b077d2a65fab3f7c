// Lesson I: the period for L, the bob's frames along its arc, and the key
// that ends the swinging only between half swings.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "scenario.h"

namespace qm {
namespace {

using test::Row;
using test::RunFromMenu;

using test::PlaneBit;

std::string TempFile(const std::string& name) { return test::TempPath("circular_i_" + name); }

struct Bob {
  int x, y;
  friend bool operator==(const Bob&, const Bob&) = default;
};

struct Frame {
  Bob bob;
  Plane plane;
};

// The bob's centre: the bottom line of its outline (4 below the centre with
// the default aspect) is the lowest thing drawn right of the texts, and is
// symmetric about the centre.
std::optional<Bob> FindBob(const Plane& p) {
  for (int y = 179; y > 22; --y) {
    int lo = -1, hi = -1;
    for (int x = 230; x < 640; ++x)
      if (PlaneBit(p, x, y)) {
        if (lo < 0) lo = x;
        hi = x;
      }
    if (lo >= 0) return Bob{(lo + hi) / 2, y - 4};
  }
  return std::nullopt;
}

// Snapshots every 0.03 s (a frame lasts two clock steps, about 0.11 s),
// one per distinct bob position. The first frame may be over before the
// first snapshot: the driver types keys 0.1 s apart.
std::vector<Frame> SwingFrames(const std::string& entry, double seconds) {
  std::string keys = "I{Enter} " + entry + "{Enter}";
  const std::string file = TempFile("frame.txt");
  for (double t = 0; t < seconds; t += 0.03) keys += "{wait 0.03}{text " + file + "}";
  const RunResult r = RunFromMenu(keys, 0.5);
  EXPECT_EQ(r.exit_code, 0) << r.fatal_message;
  std::vector<Frame> frames;
  for (const Snapshot& s : r.snapshots) {
    const std::optional<Bob> b = FindBob(s.plane);
    if (b && (frames.empty() || !(frames.back().bob == *b))) frames.push_back({*b, s.plane});
  }
  return frames;
}

struct SwingCase {
  const char* entry;
  int frames;      // frames of a half swing
  double start_x;  // the first offset, -cos^2(theta) L
  int lowest_y;    // the bob's lowest centre
};

void PrintTo(const SwingCase& c, std::ostream* os) { *os << "L " << c.entry; }

class PendulumSwing : public ::testing::TestWithParam<SwingCase> {};

TEST_P(PendulumSwing, HalfSwingsRunAlongTheArcInStepsOf15) {
  const SwingCase& c = GetParam();
  const int n = c.frames;
  // Three half swings: there and back from the start offset, then there
  // again; each starts where the one before ended its range, not where it
  // drew its last frame.
  std::vector<int> expected;
  for (int k = 0; k < n; ++k)
    expected.push_back(static_cast<int>(std::nearbyint(400 + c.start_x + 15 * k)));
  for (int k = 0; k < n; ++k)
    expected.push_back(static_cast<int>(std::nearbyint(400 - c.start_x - 15 * k)));
  for (int k = 0; k < 2; ++k) expected.push_back(expected[k]);

  const std::vector<Frame> frames = SwingFrames(c.entry, (2 * n + 3) * 0.11);
  ASSERT_GE(frames.size(), expected.size() - 1);
  const std::size_t skip = frames[0].bob.x == expected[0] ? 0 : 1;
  ASSERT_EQ(frames[0].bob.x, expected[skip]);
  int lowest = 0;
  for (std::size_t k = 0; k + skip < expected.size(); ++k) {
    EXPECT_EQ(frames[k].bob.x, expected[k + skip]) << "frame " << k + skip;
    lowest = std::max(lowest, frames[k].bob.y);
    // The support bar is drawn again in every frame.
    for (int x = 380; x <= 420; ++x) EXPECT_EQ(PlaneBit(frames[k].plane, x, 20), 1) << x;
  }
  EXPECT_EQ(lowest, c.lowest_y);
  // The turning points are level.
  EXPECT_EQ(frames[n - skip].bob.y, frames[2 * n - skip].bob.y);
}

INSTANTIATE_TEST_SUITE_P(Lengths, PendulumSwing,
                         ::testing::Values(SwingCase{"250", 14, -103.3098, 124},
                                           SwingCase{"", 17, -123.9718, 145},
                                           SwingCase{"350", 20, -144.6337, 165}),
                         test::ParamName);

struct PeriodCase {
  const char* entry;
  const char* prompt_row;
  const char* period_row;
};

void PrintTo(const PeriodCase& c, std::ostream* os) { *os << "L " << c.entry; }

class PendulumPeriod : public ::testing::TestWithParam<PeriodCase> {};

TEST_P(PendulumPeriod, PrintsPeriodToOneDecimal) {
  const PeriodCase& c = GetParam();
  // The key prompt is printed when the first half swing is over.
  const RunResult r = RunFromMenu(std::string("I{Enter} ") + c.entry + "{Enter}", 2.5);
  ASSERT_EQ(r.exit_code, 0) << r.fatal_message;
  EXPECT_EQ(Row(r, 1), c.prompt_row);
  EXPECT_EQ(Row(r, 4), c.period_row);
  EXPECT_EQ(Row(r, 10), "按任意键退出.");
}

INSTANTIATE_TEST_SUITE_P(
    Entries, PendulumPeriod,
    ::testing::Values(PeriodCase{"", "摆长L=(250～350) [300]?", "周期 T= 3.5"},
                      PeriodCase{"0", "摆长L=(250～350) [300]? 0", "周期 T= 3.5"},
                      PeriodCase{"250", "摆长L=(250～350) [300]? 250", "周期 T= 3.2"},
                      PeriodCase{"350", "摆长L=(250～350) [300]? 350", "周期 T= 3.8"},
                      PeriodCase{"275.5", "摆长L=(250～350) [300]? 275.5", "周期 T= 3.3"}),
    test::ParamName);

class PendulumRejects : public ::testing::TestWithParam<const char*> {};

TEST_P(PendulumRejects, OutOfRangeShowsInputErrorAndAsksAgain) {
  const std::string during = TempFile("reject.txt");
  const RunResult r = RunFromMenu(std::string("I{Enter} ") + GetParam() + "{Enter}{wait 1}{text " +
                                      during + "}{wait 3}250{Enter}",
                                  1);
  ASSERT_EQ(r.exit_code, 0) << r.fatal_message;
  ASSERT_EQ(r.snapshots.size(), 1u);
  EXPECT_EQ(r.snapshots[0].text[9], std::string(19, ' ') + "数据输入错误, 检查后重输.");
  EXPECT_EQ(r.snapshots[0].text[3], "");  // no period yet
  // The prompt's six blanks clear the start of the rejected entry only.
  EXPECT_EQ(Row(r, 1).rfind("摆长L=(250～350) [300]? 250", 0), 0u) << Row(r, 1);
  EXPECT_EQ(Row(r, 4), "周期 T= 3.2");
}

INSTANTIATE_TEST_SUITE_P(Entries, PendulumRejects, ::testing::Values("249.9", "350.1", "-300"),
                         test::ParamName);

// A key pressed early in the first half swing is read only when that half
// swing is over and the pendulum is gone; it is used up there, so the Enter
// after it runs lesson I again from the menu rather than the lesson the key
// names.
TEST(Pendulum, KeyEndsTheLessonAtTheEndOfAHalfSwing) {
  const std::string mid = TempFile("mid.txt");
  const RunResult r =
      RunFromMenu("I{Enter} {Enter}{wait 0.5}K{wait 0.5}{text " + mid + "}{Enter}", 1);
  ASSERT_EQ(r.exit_code, 0) << r.fatal_message;
  ASSERT_EQ(r.snapshots.size(), 1u);
  // The {text} after the key waits until the key is read: by then the half
  // swing has run out (17 frames, about 1.9 s) and the menu is back.
  EXPECT_EQ(r.snapshots[0].text[0].find("摆长"), std::string::npos);
  EXPECT_EQ(Row(r, 5), "       单摆的运动");
}

// While the key waits, the pendulum swings on to the end of its half swing.
TEST(Pendulum, PendingKeyLeavesTheHalfSwingRunning) {
  const std::string mid = TempFile("swing.txt");
  const RunResult r = RunFromMenu("I{Enter} {Enter}{wait 1}{text " + mid + "}x", 0.5);
  ASSERT_EQ(r.exit_code, 0) << r.fatal_message;
  ASSERT_EQ(r.snapshots.size(), 1u);
  const std::optional<Bob> at_key = FindBob(r.snapshots[0].plane);
  const std::optional<Bob> after = FindBob(r.plane);
  ASSERT_TRUE(at_key && after);
  EXPECT_GT(after->x, at_key->x);
  EXPECT_EQ(Row(r, 1), "摆长L=(250～350) [300]?");
}

}  // namespace
}  // namespace qm
