// Lesson F: projectiles of one launch speed fired at every angle from 10 to
// 170 degrees; together they fill the region bounded by the safety parabola.
#include <cmath>

#include "shell/lessons.h"

namespace qm {

void LessonSafetyParabola(LessonFrame& frame) {
  Console& con = frame.console();

  ShowExplanationPage(
      frame,
      {{3, 8, "高中物理力学微机演示"}, {5, 8, "安全抛物线"}, {7, 8, "参考数据:发射速度V0=40～50"}});

  int stage = 2;
  SetupLessonScreen(frame, stage);
  // Wider than the printed range on purpose: 39.5 and 50.9 still fit the screen.
  const float v0 = ParameterPrompt(frame, 1, 2, "发射速度V0=(40～50) [45]      "_gb, 45.0f,
                                   [](float v) { return v > 39 && v < 51; });
  BeginRun(frame);
  PublishEntry(frame, "V0/(m/s)", v0);

  const float radius_m = static_cast<float>(static_cast<double>(v0) * v0 / 9.8);
  const float height_m = static_cast<float>(static_cast<double>(v0) * v0 / 19.6);
  con.Locate(2, 2);
  con.PrintText("安全半径R="_gb);
  con.PrintNumber(RoundToPlaces(radius_m, 2), kNewLine);
  con.Locate(3, 2);
  con.PrintText("安全高度H="_gb);
  con.PrintNumber(RoundToPlaces(height_m, 2), kNewLine);
  PublishResult(frame, "R/m", radius_m);
  PublishResult(frame, "H/m", height_m);

  con.DrawLine(0, 120, 620, 120);
  con.DrawLine(300, 20, 300, 120);
  con.Locate(1, 40);
  con.PrintText("Y", kNewLine);
  con.Locate(8, 76);
  con.PrintText("X", kNewLine);
  // Dark from the launch point to the left foot of the safety parabola; the
  // first trajectory starts from there and draws the stretch again.
  con.DrawLineTo(300 - static_cast<double>(radius_m), 120, 0);

  // One chain of lines for all angles: each trajectory starts from the last
  // point of the one before.
  for (int angle = 10; angle <= 170; angle += 5) {
    const float c_deg = static_cast<float>(angle);
    const double c_rad = c_deg / 57.2957;
    const double vx = v0 * std::cos(c_rad);
    const double vy = v0 * std::sin(c_rad);
    for (float t = 0; t <= 300; t = t + 0.2f) {
      const double tt = static_cast<double>(t) * t;
      const float x = static_cast<float>(300 + vx * t);
      const float y = static_cast<float>(120 - (vy * t - 4.9 * tt) / 2.4);
      // More than 2 pixels below the launch level: this trajectory is done.
      if (y - 120 > 2) break;
      con.DrawLineTo(x, y, 1);
    }
  }

  KeyPrompt(frame, kPromptExit);
}

}  // namespace qm
