// Lesson A: marks, times and distances of the cart for several entries.
#include <gtest/gtest.h>

#include <vector>

#include "scenario.h"

namespace qm {
namespace {

using test::Bit;
using test::Row;
using test::RunFromMenu;

// Marks on the track: a radius-2 circle leaves x-1..x+1 set on line 101.
std::vector<int> Marks(const RunResult& r) {
  std::vector<int> xs;
  for (int x = 1; x < 639; ++x)
    if (Bit(r, x - 1, 101) && Bit(r, x, 101) && Bit(r, x + 1, 101) && !Bit(r, x - 2, 101) &&
        !Bit(r, x + 2, 101))
      xs.push_back(x);
  return xs;
}

struct Case {
  const char* v0;
  const char* a;
  std::vector<int> distances;
};

TEST(LessonA, CartLeavesAMarkEachSecond) {
  const std::vector<Case> cases = {
      {"", "", {0, 40, 80, 120, 160, 200, 240, 280, 320, 360, 400, 440, 480, 520, 560}},
      {"0", "0", {0, 40, 80, 120, 160, 200, 240, 280, 320, 360, 400, 440, 480, 520, 560}},
      {"12", "4", {0, 14, 32, 54, 80, 110, 144, 182, 224, 270, 320, 374, 432, 494, 560}},
      {"150", "", {0, 150, 300, 450}},
      // At t = 10 the cart would stand at x = 610 and reach past the screen.
      {"59", "", {0, 59, 118, 177, 236, 295, 354, 413, 472, 531}},
  };
  for (const Case& c : cases) {
    const RunResult r =
        RunFromMenu(std::string("A{Enter} ") + c.v0 + "{Enter}" + c.a + "{Enter}{wait 15}", 1);
    SCOPED_TRACE(std::string("V0=") + c.v0 + " a=" + c.a);
    EXPECT_EQ(r.exit_code, 0);
    std::vector<int> expected;
    for (int s : c.distances) expected.push_back(s + 20);
    EXPECT_EQ(Marks(r), expected);
    EXPECT_EQ(Row(r, 10), "按任意键退出.");
    const std::string last = " " + std::to_string(c.distances.back());
    EXPECT_NE(Row(r, 5).find(last), std::string::npos) << Row(r, 5);
    const std::string t_last = " " + std::to_string(c.distances.size() - 1);
    EXPECT_NE(Row(r, 4).find(t_last), std::string::npos) << Row(r, 4);
  }
}

TEST(LessonA, EntriesAreEchoedWithTheNumberFormat) {
  const RunResult r = RunFromMenu("A{Enter} {Enter}{Enter}{wait 15}", 1);
  EXPECT_EQ(Row(r, 2), "    V0= 40    a= 0");
  EXPECT_EQ(Row(r, 4).substr(0, 4), "t 0 ");
  EXPECT_EQ(Row(r, 5).substr(0, 4), "X 0 ");
}

TEST(LessonA, RejectedEntriesShowTheInputError) {
  for (const char* keys : {"-5{Enter}{wait 1}{text /dev/null}{wait 3}{Enter}{Enter}{wait 15}",
                           "{Enter}-1{Enter}{wait 1}{text /dev/null}{wait 3}{Enter}{wait 15}"}) {
    const RunResult r = RunFromMenu(std::string("A{Enter} ") + keys, 1);
    ASSERT_EQ(r.snapshots.size(), 1u);
    EXPECT_EQ(r.snapshots[0].text[9], std::string(19, ' ') + "数据输入错误, 检查后重输.") << keys;
    EXPECT_EQ(r.bells, 1);
    EXPECT_EQ(Marks(r).size(), 15u) << "the defaults run after the retry";
  }
}

// Three non-numbers for a push the accepted entry down to row 9, where its
// digits cross the box the cart is captured from (x 96..136, y 150..166).
// The sprite must still be the drawn cart alone: compared, during the first
// pause at x = 20, with the cart of a run whose entries left that box empty.
TEST(LessonA, CartSpriteCarriesNoTextOfTheEntries) {
  const RunResult clean = RunFromMenu("A{Enter} {Enter}{Enter}", 0.1);
  const RunResult crowded =
      RunFromMenu("A{Enter} {Enter}x{Enter}x{Enter}x{Enter}0.00000000000000{Enter}", 0.1);
  ASSERT_EQ(crowded.exit_code, 0);
  ASSERT_EQ(Row(crowded, 2), "    V0= 40    a= 0") << "the run reached the animation";
  // The clean cart is there: body, front and a wheel.
  EXPECT_TRUE(Bit(clean, 22, 86));
  EXPECT_TRUE(Bit(clean, 58, 94));
  EXPECT_TRUE(Bit(clean, 25, 98));
  EXPECT_FALSE(Bit(clean, 58, 86));
  EXPECT_EQ(test::Differences(clean.plane, crowded.plane, 20, 85, 60, 101), 0);
}

}  // namespace
}  // namespace qm
