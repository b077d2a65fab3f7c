// Lesson N: a ball thrown straight up from the floor, its speed multiplied by
// the coefficient of restitution at every impact. Eight flights are plotted
// as dotted parabolas of height against time, then the heights are listed.
#include <cmath>
#include <string>
#include <vector>

#include "shell/lessons.h"

namespace qm {

void LessonBouncingBall(LessonFrame& frame) {
  Console& con = frame.console();

  ShowExplanationPage(frame, {{3, 8, "高中物理力学微机演示"},
                              {5, 8, "小球的弹跳碰撞"},
                              {7, 8, "参考数据:初速V0=40;恢复系数e=0.8-1"}});

  int stage = 2;
  SetupLessonScreen(frame, stage);
  const float V0 = ParameterPrompt(frame, 1, 1, "初速V0=(35～45) [40]      "_gb, 40.0f,
                                   [](float v) { return 35 <= v && v <= 45; });
  const float e = ParameterPrompt(frame, 2, 1, "恢复系数e=(0.8～1) [.8]      "_gb, 0.8f,
                                  [](float v) { return 0.8f <= v && v <= 1; });
  BeginRun(frame);
  PublishEntry(frame, "V0/(m/s)", V0);
  PublishEntry(frame, "e", e);
  // The graph's x is the time since the first throw, 12 pixels a second.
  PublishSeriesColumns(frame, {"t/s", "y/m", "flight"});

  std::vector<float> BounceX(101), BounceY(101), BounceTime(101), BounceSpeed(101),
      BounceHeight(101);

  con.DrawLine(20, 140, 620, 140);
  con.DrawLine(20, 140, 20, 45);
  con.Locate(9, 80);
  con.PrintText("t", kNewLine);
  con.Locate(3, 2);
  con.PrintText("Y", kNewLine);

  // The floor is row 140, one unit of height one row up, 12 pixels a second.
  // The offset is advanced before the floor test, so the next flight starts
  // at the sample where this one went below the floor and the dots go on
  // evenly spaced.
  for (int i = 1; i <= 8; ++i) {
    BounceX[0] = 0;
    BounceTime[i] = static_cast<float>(std::pow(static_cast<double>(e), i) * 2 * V0 / 4.9);
    const double launch = std::pow(static_cast<double>(e), i - 1) * V0;
    for (float t = 0; t <= BounceTime[i]; t = t + 0.2f) {
      BounceX[i] = static_cast<float>(12.0 * t + BounceX[i - 1]);
      BounceY[i] = static_cast<float>(140 - (launch * t - 4.9 * t * t));
      if (BounceY[i] > 140) break;
      PublishStep(frame, {static_cast<float>(BounceX[i] / 12.0),
                          static_cast<float>(140 - static_cast<double>(BounceY[i])),
                          static_cast<float>(i)});
      con.DrawCircle(static_cast<float>(BounceX[i] + 20.0), BounceY[i], 1, 2);
    }
    Pause(frame, 50);
  }
  KeyPrompt(frame, kPromptContinue);

  SetupLessonScreen(frame, stage);
  for (int i = 1; i <= 8; ++i) {
    BounceSpeed[i] = static_cast<float>(std::pow(static_cast<double>(e), i - 1) * V0);
    BounceHeight[i] =
        static_cast<float>(static_cast<double>(BounceSpeed[i]) * BounceSpeed[i] / 19.6);
    con.Locate(i + 1, 38);
    con.PrintText("次数N("_gb);
    con.PrintNumber(static_cast<float>(i));
    con.PrintText("):", kNewLine);
    con.Locate(i + 1, 49);
    con.PrintText("高度H("_gb);
    con.PrintNumber(static_cast<float>(i));
    con.PrintText(")=");
    con.PrintNumber(RoundToPlaces(BounceHeight[i], 1), kNewLine);
    PublishResult(frame, "H(" + std::to_string(i) + ")/m", BounceHeight[i]);
  }

  KeyPrompt(frame, kPromptExit);
}

}  // namespace qm
