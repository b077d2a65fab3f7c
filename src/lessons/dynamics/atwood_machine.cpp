// Lesson M: the Atwood machine. Two weights on a string over a fixed pulley;
// the common acceleration, the displacement after 0 to 5 s, and a
// stroboscopic picture with both weights drawn again every second.
#include <cmath>
#include <string>
#include <vector>

#include "shell/lessons.h"

namespace qm {

void LessonAtwoodMachine(LessonFrame& frame) {
  Console& con = frame.console();

  ShowExplanationPage(
      frame, {{3, 8, "高中物理力学微机演示"}, {5, 8, "阿特武德机"}, {7, 8, "参考数据:M1=2;M2=1"}});

  int stage = 2;
  SetupLessonScreen(frame, stage);
  std::vector<float> AtwoodDisplacement(101);

  // The bounds are compared as single-precision values: 1.49 and 2.51 as
  // typed are themselves rejected.
  const float M1 = ParameterPrompt(frame, 1, 2, "左端重物质量M1=(1.5～2.5) [2]      "_gb, 2.0f,
                                   [](float v) { return 1.49f < v && v < 2.51f; });
  const float M2 = ParameterPrompt(frame, 2, 2, "右端重物质量M2=(0.5～1.5) [1]      "_gb, 1.0f,
                                   [](float v) { return 0.5f <= v && v <= 1.5f; });
  BeginRun(frame);
  PublishEntry(frame, "M1/kg", M1);
  PublishEntry(frame, "M2/kg", M2);

  // Apparatus: pulley with its hanger, the two strings and the two weights.
  con.DrawCircle(380, 30, 30);
  con.DrawLine(350, 10, 410, 10);
  con.DrawLine(380, 10, 380, 30);
  con.DrawLine(350, 30, 350, 100);
  con.DrawCircle(350, 100, 6);
  con.DrawLine(410, 30, 410, 100);
  con.DrawCircle(410, 100, 6);

  const float a =
      static_cast<float>((static_cast<double>(M1) - M2) / (static_cast<double>(M1) + M2) * 9.8);
  con.Locate(3, 2);
  con.PrintText("加速度a="_gb);
  con.PrintNumber(RoundToPlaces(a, 2), kNewLine);
  PublishResult(frame, "a/(m/s^2)", a);

  for (int t = 0; t <= 5; ++t) {
    AtwoodDisplacement[t] = static_cast<float>(static_cast<double>(t) * t * a / 2);
    con.Locate(t + 4, 2);
    con.PrintText("位移Y"_gb);
    con.PrintText("(");
    con.PrintNumber(static_cast<float>(t));
    con.PrintText(")=");
    con.PrintNumber(RoundToPlaces(AtwoodDisplacement[t], 2), kNewLine);
    PublishResult(frame, "Y(" + std::to_string(t) + ")/m", AtwoodDisplacement[t]);
  }
  PublishSeriesColumns(frame, {"t/s", "Y/m"});

  // One unit of displacement is one pixel row: the left weight goes down, the
  // right one up. Only the two background lines erase anything, so every
  // instant stays on the screen. The first left string starts at the last
  // apparatus circle's centre; later ones at the end of the previous pass.
  for (int t = 0; t <= 5; ++t) {
    const double Y = AtwoodDisplacement[t];
    PublishStep(frame, {static_cast<float>(t), AtwoodDisplacement[t]});
    const float left_y = static_cast<float>(100 + Y);
    const float right_y = static_cast<float>(100 - Y);
    con.DrawLineTo(350, left_y, 3);
    con.DrawCircle(350, left_y, 8, 1);
    con.DrawLine(350, left_y, 410, right_y, 0);
    con.DrawCircle(410, right_y, 8, 2);
    con.DrawLine(200, left_y, 350, right_y, 0);
    Pause(frame, 100);
  }

  KeyPrompt(frame, kPromptExit);
}

}  // namespace qm
