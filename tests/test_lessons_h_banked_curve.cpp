// Lesson H: the bank angle for R and V, the entries' limits and the figure.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "scenario.h"

namespace qm {
namespace {

using test::Bit;
using test::Row;
using test::RunFromMenu;

using test::PlaneBit;

std::string TempFile(const std::string& name) { return test::TempPath("circular_h_" + name); }

// Through the explanation, question and forces pages to the entries.
const std::string kToEntries = "H{Enter}   ";

struct AngleCase {
  const char* r;
  const char* v;
  const char* r_row;   // row 4 after the entry
  const char* result;  // row 7
};

void PrintTo(const AngleCase& c, std::ostream* os) { *os << "R " << c.r << " V " << c.v; }

class BankedCurveAngle : public ::testing::TestWithParam<AngleCase> {};

TEST_P(BankedCurveAngle, PrintsTheBankAngleInDegrees) {
  const AngleCase& c = GetParam();
  const RunResult r = RunFromMenu(kToEntries + c.r + "{Enter}" + c.v + "{Enter}", 2);
  ASSERT_EQ(r.exit_code, 0) << r.fatal_message;
  EXPECT_EQ(Row(r, 4), c.r_row);
  EXPECT_EQ(Row(r, 7), c.result);
  EXPECT_EQ(Row(r, 10), "按任意键退出.");
}

INSTANTIATE_TEST_SUITE_P(
    Entries, BankedCurveAngle,
    ::testing::Values(
        // Empty entries and 0 take the defaults R = 10, V = 5.
        AngleCase{"", "", " 转弯半径R=(5～20) [10]?", " 路面倾角A= 14.31"},
        AngleCase{"0", "0", " 转弯半径R=(5～20) [10]? 0", " 路面倾角A= 14.31"},
        // The explanation page's reference data.
        AngleCase{"20", "5", " 转弯半径R=(5～20) [10]? 20", " 路面倾角A= 7.27"},
        AngleCase{"5", "6", " 转弯半径R=(5～20) [10]? 5", " 路面倾角A= 36.31"},
        AngleCase{"20", "2", " 转弯半径R=(5～20) [10]? 20", " 路面倾角A= 1.17"},
        // Just inside the tests: R above 4.9, V below 6.1.
        AngleCase{"4.95", "6.05", " 转弯半径R=(5～20) [10]? 4.95", " 路面倾角A= 37.04"}),
    test::ParamName);

struct RejectCase {
  const char* before;  // entries accepted before the bad one
  const char* bad;
  const char* after;  // entries that finish the page
  bool v_prompt_shown;
};

void PrintTo(const RejectCase& c, std::ostream* os) { *os << c.before << c.bad; }

class BankedCurveRejects : public ::testing::TestWithParam<RejectCase> {};

TEST_P(BankedCurveRejects, ShowsInputErrorAndAsksTheSameParameterAgain) {
  const RejectCase& c = GetParam();
  const std::string during = TempFile("reject.txt");
  const RunResult r = RunFromMenu(
      kToEntries + c.before + c.bad + "{Enter}{wait 1}{text " + during + "}{wait 3}" + c.after, 2);
  ASSERT_EQ(r.exit_code, 0) << r.fatal_message;
  ASSERT_EQ(r.snapshots.size(), 1u);
  const auto& text = r.snapshots[0].text;
  EXPECT_EQ(text[9], std::string(19, ' ') + "数据输入错误, 检查后重输.");
  // R is settled before V is asked.
  EXPECT_EQ(text[4].rfind(" 汽车速度V=(2～6) [5]?", 0) == 0, c.v_prompt_shown) << text[4];
  // The message is gone and the defaults gave the usual result.
  EXPECT_EQ(Row(r, 7), " 路面倾角A= 14.31");
  EXPECT_EQ(Row(r, 10), "按任意键退出.");
}

INSTANTIATE_TEST_SUITE_P(Entries, BankedCurveRejects,
                         ::testing::Values(RejectCase{"", "4.9", "{Enter}{Enter}", false},
                                           RejectCase{"", "20.5", "{Enter}{Enter}", false},
                                           RejectCase{"", "-10", "{Enter}{Enter}", false},
                                           RejectCase{"{Enter}", "6.1", "{Enter}", true},
                                           RejectCase{"{Enter}", "1.9", "{Enter}", true}),
                         test::ParamName);

// The road and the car on the question page; the forces page adds the weight
// and the normal force. Figure y is divided by 2.4.
TEST(BankedCurve, FigureOfRoadCarAndForces) {
  const std::string question = TempFile("question.png"), forces = TempFile("forces.png");
  const RunResult r =
      RunFromMenu("H{Enter} {wait 1}{shot " + question + "} {wait 1}{shot " + forces + "} ", 1);
  ASSERT_EQ(r.exit_code, 0) << r.fatal_message;
  ASSERT_EQ(r.snapshots.size(), 2u);
  const Plane& q = r.snapshots[0].plane;
  const Plane& f = r.snapshots[1].plane;
  EXPECT_EQ(r.snapshots[0].text[1], " 如右图,当汽车以速率V沿");
  EXPECT_EQ(r.snapshots[0].text[4], " 路面的倾角A应等于多大?");
  EXPECT_EQ(r.snapshots[1].text[5], " 所以 A=arg Tg(V^2/(Rg))    (3)");

  struct P {
    int x, y;
  };
  // Road corners (300,160), (300,80), (500,160); car corners; points along
  // the road's vertical side, surface and base.
  for (const P p : {P{300, 67}, P{300, 33}, P{500, 67}, P{348, 41}, P{388, 48}, P{400, 35},
                    P{360, 29}, P{300, 50}, P{400, 50}, P{450, 67}}) {
    EXPECT_TRUE(PlaneBit(q, p.x, p.y)) << p.x << "," << p.y;
    EXPECT_TRUE(PlaneBit(f, p.x, p.y)) << p.x << "," << p.y;
  }
  // Nothing right of the vertical side and below the road surface...
  EXPECT_FALSE(PlaneBit(q, 375, 50));
  EXPECT_FALSE(PlaneBit(q, 301, 60));
  // ...until the weight runs down to (375, 125) and the normal force up to
  // (386, 63).
  for (const P p : {P{375, 50}, P{375, 52}, P{386, 26}}) {
    EXPECT_TRUE(PlaneBit(f, p.x, p.y)) << p.x << "," << p.y;
    EXPECT_FALSE(PlaneBit(q, p.x, p.y)) << p.x << "," << p.y;
  }
  EXPECT_FALSE(PlaneBit(f, 375, 53));
  EXPECT_FALSE(PlaneBit(f, 386, 25));
  EXPECT_EQ(Bit(r, 375, 52), 0);  // the calculation page has no figure
}

}  // namespace
}  // namespace qm
