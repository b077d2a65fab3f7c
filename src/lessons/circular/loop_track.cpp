// Lesson J: a ball released from a ramp of height H = 2.5R runs round a
// vertical loop of radius R, shown as a stroboscopic row of balls; then the
// proof that 2.5R is the least height that keeps it on the loop.
#include <cmath>

#include "shell/lessons.h"

namespace qm {

namespace {

// A filled ball that stays on the screen.
void DrawBall(Console& con, double x, double y) {
  con.DrawCircle(x, y, 5);
  con.PaintRegion(x, y);
}

}  // namespace

void LessonLoopTrack(LessonFrame& frame) {
  Console& con = frame.console();

  ShowExplanationPage(frame, {{3, 8, "高中物理力学微机演示"}, {5, 8, "小球沿竖立圆环的滚动"}});

  int stage = 2;
  SetupLessonScreen(frame, stage);
  BeginRun(frame);
  PrintLines(con, {{2, 2, "如下图,一小球自斜面顶部高H的地方自静止滚下并滚入"},
                   {3, 2, "一半径为R=100竖立圆环中,设H=2.5R,观察小球的运动。"}});
  con.DrawLine(100, 150, 306, 150);  // ground
  con.DrawLine(300, 150, 100, 70);   // ramp surface
  con.DrawLine(100, 70, 100, 150);   // ramp's vertical side
  con.DrawCircle(338, 118, 78);      // the loop

  // Down the ramp; heights are divided by 2.4 for the tall mode-2 pixel.
  const float theta = 0.7853403f;
  const float a = static_cast<float>(std::sin(static_cast<double>(theta)) * 19.6);
  const float ax = static_cast<float>(std::cos(static_cast<double>(theta)) * a);
  const float ay = static_cast<float>(std::sin(static_cast<double>(theta)) * a);
  for (float t = 0; t <= 60; t = t + 2) {
    const float X = static_cast<float>(std::pow(static_cast<double>(t), 2) * ax / 4 + 100);
    const float Y = static_cast<float>(std::pow(static_cast<double>(t), 2) * ay / 9.6 + 70);
    // The centre sits six units off the ramp line, on its upper side.
    const double cx = X + 6 * std::sin(static_cast<double>(theta));
    const double cy = Y - 6 * std::cos(static_cast<double>(theta));
    if (cy >= 150) break;  // the ball has reached the ground
    DrawBall(con, cx, cy);
    Pause(frame, 50);
  }

  // Up the right half of the loop and over the top, slowing down.
  for (float t = -8; t <= 12; t = t + 5) {
    const float w = static_cast<float>(9 - 0.2 * t);
    const float phi = static_cast<float>(w * t / 57.3);
    const float X = static_cast<float>(std::cos(static_cast<double>(phi)) * 72 + 336);
    const float Y = static_cast<float>(118 - std::sin(static_cast<double>(phi)) * 72 / 2.4);
    DrawBall(con, X - 2.0, Y);
    Pause(frame, 50);
  }

  // Down the left half. The gap between these balls is a counting loop, so
  // it is as short as the machine is fast.
  for (float t = -12; t <= 6; t = t + 5) {
    const float w = static_cast<float>(0.2 * t + 8.6);
    const float phi = static_cast<float>(w * t / 57.3);
    const float X = static_cast<float>(336 - std::cos(static_cast<double>(phi)) * 72);
    const float Y = static_cast<float>(std::sin(static_cast<double>(phi)) * 72 / 2.4 + 118);
    DrawBall(con, X + 2.0, Y);
    volatile float cube = 0;
    for (int k = 0; k <= 50; ++k) cube = static_cast<float>(std::pow(k, 3));
    (void)cube;
  }
  KeyPrompt(frame, kPromptContinue);

  // The proof.
  stage = 2;
  SetupLessonScreen(frame, stage);
  PrintLines(con, {{2, 2, "试证:只有当H=2.5R时,小球才能沿圆环滚动而不掉落。"},
                   {3, 2, "根据机械能守恒,    mv^2/2=mg(H-2R);      (1)"},
                   {4, 2, "又对环内最高点,    mv^2/R=mg+N ;N=0      (2)"},
                   {5, 2, "由(1)、(2)两式,解得:   H=5R/2            (3)"}});
  KeyPrompt(frame, kPromptExit);
}

}  // namespace qm
