// Lesson G: a gun aims straight at a target that is let go at the shot; both
// fall alike, so the bullet always meets the target.
#include <cmath>

#include "shell/lessons.h"

namespace qm {

void LessonHitTarget(LessonFrame& frame) {
  Console& con = frame.console();

  ShowExplanationPage(frame, {{3, 8, "高中物理力学微机演示"},
                              {5, 8, "百发百中实验"},
                              {7, 8, "参考数据:子弹速度V0=80;发射角c=45;目标距离X0=500"}});

  int stage = 2;
  SetupLessonScreen(frame, stage);
  // Each test reaches one unit past the printed range; the flight still fits.
  const float v0 = ParameterPrompt(frame, 1, 1, "子弹速度V0=(70～90) [80]      "_gb, 80.0f,
                                   [](float v) { return v > 69 && v < 91; });
  const float c_deg = ParameterPrompt(frame, 2, 1, "发射角C=(40～50) [45]      "_gb, 45.0f,
                                      [](float v) { return v > 39 && v < 51; });
  const float x0 = ParameterPrompt(frame, 3, 1, "目标距离X0=(400～500) [500]      "_gb, 500.0f,
                                   [](float v) { return v > 399 && v < 501; });
  BeginRun(frame);
  PublishEntry(frame, "V0/(m/s)", v0);
  PublishEntry(frame, "C/deg", c_deg);
  // A screen column: the target stands X0 - 250 metres from the gun.
  PublishEntry(frame, "X0/px", x0);
  PublishSeriesColumns(frame, {"t/s", "x_bullet/m", "y_bullet/m", "y_target/m"});

  const double c_rad = c_deg / 57.3;
  const double tan_c = std::tan(c_rad);
  const double distance_m = static_cast<double>(x0) - 250;

  con.DrawLine(250, 140, 590, 140);
  con.DrawLine(250, 140, 250, 10);
  // The line of sight ends where the target hangs before the shot.
  con.DrawLine(250, 140, x0, static_cast<float>(140 - distance_m * tan_c / 2.4));
  con.Locate(8, 78);
  con.PrintText("X", kNewLine);
  con.Locate(1, 32);
  con.PrintText("Y", kNewLine);

  const double vx = v0 * std::cos(c_rad);
  const double vy = v0 * std::sin(c_rad);
  for (float t = 0; t <= 12; t = t + 0.4f) {
    const double fall_m = 4.9 * (static_cast<double>(t) * t);
    const float bullet_x = static_cast<float>(250 + vx * t);
    const float bullet_y = static_cast<float>(140 - (vy * t - fall_m) / 2.4);
    const float target_y = static_cast<float>(140 - (distance_m * tan_c - fall_m) / 2.4);
    // The bullet has come up to the target's height: they meet here.
    if (bullet_y - target_y <= 0) break;
    // Back from the screen: 1 pixel a metre across, 1/2.4 pixel a metre up.
    PublishStep(frame, {t, static_cast<float>(static_cast<double>(bullet_x) - 250),
                        static_cast<float>((140 - static_cast<double>(bullet_y)) * 2.4),
                        static_cast<float>((140 - static_cast<double>(target_y)) * 2.4)});
    con.DrawCircle(bullet_x, bullet_y, 4, 2);
    con.PaintRegion(bullet_x, bullet_y, 1, 1);
    con.DrawCircle(x0, target_y, 4, 2);
    con.PaintRegion(x0, target_y, 2, 2);
    Pause(frame, 100);
  }

  KeyPrompt(frame, kPromptExit);
}

}  // namespace qm
