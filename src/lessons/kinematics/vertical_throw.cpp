// Lesson D: a ball thrown straight up in vacuum; a table of its heights,
// the time of flight and greatest height, then its positions second by
// second in a rising and a falling column.
#include <cmath>
#include <string>
#include <vector>

#include "shell/lessons.h"

namespace qm {

void LessonVerticalThrow(LessonFrame& frame) {
  Console& con = frame.console();

  ShowExplanationPage(
      frame, {{3, 8, "高中物理力学微机演示"}, {5, 8, "真空上抛运动"}, {6, 8, "参考数据:V0=40"}});

  int stage = 2;
  SetupLessonScreen(frame, stage);
  std::vector<float> velocity(201, 0.0f);
  std::vector<float> height(201, 0.0f);
  const float v0 = ParameterPrompt(frame, 1, 1, "上抛速度V0=(20～40) [40]      "_gb, 40.0f,
                                   [](float v) { return v >= 20 && v <= 41; });
  BeginRun(frame);
  PublishEntry(frame, "V0/(m/s)", v0);

  // Heights in metres are drawn one pixel each above the ground at y = 130.
  con.DrawLine(360, 130, 580, 130);
  con.DrawLine(420, 10, 420, 130);
  con.DrawLine(500, 10, 500, 130);
  PrintLines(con, {{1, 51, "Y(向上)"}, {1, 61, "Y(向下)"}});

  con.Locate(2, 3);
  con.PrintText("t ");
  con.PrintText("     Y(t)");
  con.PrintText("         t");
  con.PrintText("      Y(t)", kNewLine);

  auto store = [&](int t) {
    // The velocity is worked in single precision, as the table holds it: a
    // throw at 39.2 m/s is then exactly at rest at its top after 4 s.
    velocity[t] = v0 - 9.8f * static_cast<float>(t);
    height[t] = static_cast<float>(static_cast<double>(v0) * t - 4.9 * t * t);
  };
  // Seconds 1..4 in the left half of the table, 5..8 beside them.
  for (int t = 1; t <= 8; ++t) {
    store(t);
    if (t <= 4)
      con.Locate(t + 2, 2);
    else
      con.Locate(t - 2, 22);
    con.PrintNumber(static_cast<float>(t));
    con.PrintText("    ");
    con.PrintNumber(RoundToPlaces(height[t], 1), kNewLine);
    PublishResult(frame, "Y(" + std::to_string(t) + ")/m", height[t]);
  }

  const float flight_s = static_cast<float>(2.0 * v0 / 9.8);
  const float top_m = static_cast<float>(static_cast<double>(v0) * v0 / 19.6);
  con.Locate(7, 3);
  con.PrintText("落地时间="_gb);
  con.PrintNumber(RoundToPlaces(flight_s, 1), kNewLine);
  con.Locate(8, 3);
  con.PrintText("最大高度="_gb);
  con.PrintNumber(RoundToPlaces(top_m, 1), kNewLine);
  PublishResult(frame, "t_flight/s", flight_s);
  PublishResult(frame, "H_max/m", top_m);
  PublishSeriesColumns(frame, {"t/s", "v/(m/s)", "Y/m"});

  // The table always runs to 8 s: a slow ball is below the ground by then,
  // and its circles are clipped by the screen's edge.
  for (int t = 0; t <= 8; ++t) {
    store(t);
    // At the top (velocity 0) the ball still counts as rising.
    const double x = velocity[t] < 0 ? 500 : 420;
    PublishStep(frame, {static_cast<float>(t), velocity[t], height[t]});
    con.DrawCircle(x, 130.0 - height[t], 6);
    Pause(frame, 50);
  }
  KeyPrompt(frame, kPromptExit);
}

}  // namespace qm
