// Lesson B, the V-t and S-t curves, run page by page through the program.
#include <gtest/gtest.h>

#include <string>

#include "scenario.h"

namespace qm::test {
namespace {

using test::PlaneBit;

// The time labels 0..400 as printed on row 7, then an axis name at `t_col`.
std::string TimeLabelRow(int t_col) {
  std::string row;
  const int cols[] = {5, 18, 30, 42, 55};
  for (int j = 0; j <= 4; ++j) {
    row.resize(static_cast<std::size_t>(cols[j] - 1), ' ');
    row += " " + std::to_string(100 * j) + " ";
  }
  row.resize(static_cast<std::size_t>(t_col - 1), ' ');
  return row + "t";
}

// One run through all pages; the displacement curve takes about 22 s.
class MotionCurves : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::string dir = test::TempPath("");
    result_ = new RunResult(RunFromMenu("B{Enter}{wait 1}{text " + dir + "b1.txt} {wait 1}{text " +
                                            dir + "b2.txt}a{wait 1}{text " + dir +
                                            "b3.txt}b{wait 30}{text " + dir + "b4.txt}c",
                                        2));
  }
  static void TearDownTestSuite() {
    delete result_;
    result_ = nullptr;
  }
  static const RunResult& r() { return *result_; }
  static const Snapshot& page(int i) { return result_->snapshots.at(static_cast<std::size_t>(i)); }
  static RunResult* result_;
};
RunResult* MotionCurves::result_ = nullptr;

TEST_F(MotionCurves, VelocityGraph) {
  ASSERT_EQ(r().snapshots.size(), 4u);
  const Snapshot& v = page(1);
  EXPECT_EQ(v.mode, 2);
  EXPECT_EQ(v.text[0], "图示质点直线运动的V-t曲线,试绘制相应的S-t曲线。");
  EXPECT_EQ(v.text[1], "    V");
  // The V = 1 tick is labelled on its own row, left of the axis.
  EXPECT_EQ(v.text[2], "     1");
  EXPECT_EQ(v.text[6], TimeLabelRow(72));
  EXPECT_EQ(v.text[9], "按任意键继续.");
  const struct {
    int x, y;
  } on[] = {
      {50, 36},  {50, 52},  {50, 99},               // velocity axis, uncut by the label beside it
      {100, 75}, {250, 50}, {400, 75}, {590, 100},  // the three segments, time axis
      {55, 50},                                     // tick
      {150, 75}, {250, 75}, {350, 75}, {450, 51},   // stage markers
  };
  for (const auto& p : on) EXPECT_EQ(PlaneBit(v.plane, p.x, p.y), 1) << p.x << "," << p.y;
  EXPECT_EQ(PlaneBit(v.plane, 50, 34), 0) << "the axis ends at y = 35";
  EXPECT_EQ(PlaneBit(v.plane, 56, 50), 0) << "the tick is 6 pixels long";
}

TEST_F(MotionCurves, StageTexts) {
  ASSERT_EQ(r().snapshots.size(), 4u);
  const Snapshot& s = page(2);
  EXPECT_EQ(s.text[1], "    如上图,运动分三个阶段:");
  EXPECT_EQ(s.text[2], "    (a)0～50秒为匀加速运动;V0=0,V100=1,a=0.01,S1=50.");
  EXPECT_EQ(s.text[3], "    (b)50～150秒为匀速运动;V100=1,V300=1,a=0,S2=200.");
  EXPECT_EQ(s.text[4], "    (c)150～200秒为匀减速运动;V300=1,V400=0,a=-0.01,S3=50.");
  EXPECT_EQ(s.text[5], "    根据以上数据,可绘制相应的S-t曲线。");
  EXPECT_EQ(s.text[9], "按任意键继续.");
}

TEST_F(MotionCurves, DisplacementCurveIsOneRisingChain) {
  ASSERT_EQ(r().snapshots.size(), 4u);
  const Plane& d = page(3).plane;
  EXPECT_EQ(page(3).text[0], "    S");
  EXPECT_EQ(page(3).text[1], "  200");
  EXPECT_EQ(page(3).text[6], TimeLabelRow(74));
  EXPECT_EQ(page(3).text[9], "按任意键继续.");
  // The chain starts at the top of the axis and runs down it first.
  for (int y = 20; y <= 100; ++y) EXPECT_EQ(PlaneBit(d, 50, y), 1) << "axis y " << y;
  // The stages end at (150, 89.58), (350, 47.92) and (450, 37.5).
  EXPECT_EQ(PlaneBit(d, 150, 90), 1);
  EXPECT_EQ(PlaneBit(d, 350, 48), 1);
  EXPECT_EQ(PlaneBit(d, 450, 38), 1);
  EXPECT_EQ(PlaneBit(d, 451, 38), 0) << "the curve ends at t = 400";
  // No gap: the curve's highest pixel climbs by at most one line a column.
  int previous = 100;
  for (int x = 56; x <= 449; ++x) {  // right of the ticks
    if (x % 100 == 50) continue;     // stage markers
    int top = 101;
    for (int y = 30; y <= 100 && top == 101; ++y)
      if (PlaneBit(d, x, y)) top = y;
    ASSERT_LE(top, previous) << "x " << x;
    ASSERT_GE(top, previous - 1) << "x " << x;
    previous = top;
  }
  EXPECT_EQ(previous, 38);
  // Markers 70 pixels high and the two displacement ticks.
  for (int x : {150, 250, 350, 450}) {
    EXPECT_EQ(PlaneBit(d, x, 30), 1) << x;
    EXPECT_EQ(PlaneBit(d, x, 29), 0) << x;
  }
  EXPECT_EQ(PlaneBit(d, 55, 70), 1);
  EXPECT_EQ(PlaneBit(d, 55, 35), 1);
}

TEST_F(MotionCurves, ConclusionKeepsTheBottomBand) {
  EXPECT_EQ(r().mode, 2);
  EXPECT_EQ(Row(r(), 1), "");
  EXPECT_EQ(Row(r(), 2), "  S-t曲线第一阶段为抛物线;");
  EXPECT_EQ(Row(r(), 4), "  第二阶段为直线;");
  EXPECT_EQ(Row(r(), 6), "  第三阶段为倒抛物线。");
  EXPECT_EQ(Row(r(), 10), "按任意键退出.");
  int graph = 0;
  for (int y = 0; y < 162; ++y)
    for (int x = 450; x < 640; ++x) graph += Bit(r(), x, y);
  EXPECT_EQ(graph, 0) << "the graph is cleared with the text window";
  ASSERT_EQ(r().snapshots.size(), 4u);
  for (int y = 180; y < 200; ++y)
    for (int x = 0; x < 640; ++x) ASSERT_EQ(Bit(r(), x, y), PlaneBit(page(3).plane, x, y));
}

// A key typed while the curve is drawn waits for the page's prompt; the exit
// prompt still needs a key of its own.
TEST(MotionCurvesTyping, KeyDuringTheCurveIsReadOnlyWhenThePageIsDrawn) {
  // 15 s into the curve the page is still being drawn, its labels not yet out.
  const RunResult drawing = RunFromMenu("B{Enter} ab{wait 5}c", 10);
  ASSERT_EQ(drawing.exit_code, 0) << drawing.fatal_message;
  EXPECT_EQ(Row(drawing, 1), "    S");
  EXPECT_EQ(Row(drawing, 7), std::string(73, ' ') + "t");
  EXPECT_EQ(Row(drawing, 10), "");
  // 30 s in, the page was finished and the waiting key moved on to the end.
  const RunResult done = RunFromMenu("B{Enter} ab{wait 5}c", 25);
  EXPECT_EQ(Row(done, 2), "  S-t曲线第一阶段为抛物线;");
  EXPECT_EQ(Row(done, 10), "按任意键退出.");
  EXPECT_EQ(done.bells, 0);
}

}  // namespace
}  // namespace qm::test
