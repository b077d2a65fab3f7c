// Lesson C: two balls dropped side by side, one in vacuum and one in a medium
// with drag proportional to the velocity, marked once per second.
#include <cmath>

#include "shell/lessons.h"

namespace qm {

void LessonFreeFall(LessonFrame& frame) {
  Console& con = frame.console();

  ShowExplanationPage(frame, {{3, 8, "高中物理力学微机演示"}, {5, 8, "在真空和介质中的自由落体"}});

  int stage = 2;
  SetupLessonScreen(frame, stage);
  PrintLines(con, {{3, 2, "由下图可以清楚地看出:由于空气阻力,介质中的落体"},
                   {5, 2, "比真空中要慢很多。"},
                   {7, 2, "请输入参考数据:阻尼系数K=0.1～0.2;考察时间t=4～6"}});
  KeyPrompt(frame, kPromptContinue);

  SetupLessonScreen(frame, stage);
  // k stays away from zero: the medium formula divides by it.
  const float k = ParameterPrompt(frame, 3, 3, "k=0.1～0.2 [.1]      "_gb, 0.1f,
                                  [](float v) { return v > 0.09f && v < 0.21f; });
  const float t_end = ParameterPrompt(frame, 4, 3, "t=4～6 [6]      "_gb, 6.0f,
                                      [](float v) { return v > 2.9f && v < 6.1f; });
  BeginRun(frame);
  PublishEntry(frame, "k/(1/s)", k);
  PublishEntry(frame, "t/s", t_end);
  // A position Y on the screen is 12 plus half the metres fallen.
  PublishSeriesColumns(frame, {"t/s", "fall_vacuum/m", "fall_medium/m"});

  con.DrawLine(300, 15, 300, 160);
  con.DrawLine(400, 15, 400, 160);
  con.DrawLine(260, 15, 340, 15);
  con.DrawLine(360, 15, 440, 15);

  // Positions are 12 plus half the distance fallen (g = 9.8); one unit is
  // drawn as 1.3 pixels, so both balls start just below their bars.
  float yv = 0;
  float ym = 0;
  for (float tau = 0; tau <= t_end; tau = tau + 1) {
    yv = static_cast<float>(4.9 * tau * tau / 2 + 12);
    const double kd = k;
    ym = static_cast<float>(12 - (1 - std::exp(-kd * tau)) / (2 * kd * kd) * 9.8 +
                            9.8 / (2 * kd) * tau);
    con.DrawCircle(300, 1.3 * yv, 6);
    con.DrawCircle(400, 1.3 * ym, 6);
    PublishStep(frame, {tau, static_cast<float>((static_cast<double>(yv) - 12) * 2),
                        static_cast<float>((static_cast<double>(ym) - 12) * 2)});
    Pause(frame, 50);
  }

  con.Locate(5, 3);
  con.PrintText("Yv(");
  con.PrintNumber(t_end);
  con.PrintText(")=");
  con.PrintNumber(RoundToPlaces(yv, 2), kNewLine);
  con.Locate(6, 3);
  con.PrintText("Ym(");
  con.PrintNumber(t_end);
  con.PrintText(")=");
  con.PrintNumber(RoundToPlaces(ym, 2), kNewLine);
  PublishResult(frame, "Yv(t)/display unit", yv);
  PublishResult(frame, "Ym(t)/display unit", ym);
  KeyPrompt(frame, kPromptExit);
}

}  // namespace qm
