// Lesson I: a simple pendulum of length L swinging with period
// T = 2 pi sqrt(L / g), drawn half swing after half swing.
#include <cmath>

#include "shell/lessons.h"

namespace qm {

void LessonPendulum(LessonFrame& frame) {
  Console& con = frame.console();

  ShowExplanationPage(
      frame, {{3, 8, "高中物理力学微机演示"}, {5, 8, "单摆的运动"}, {7, 8, "参考数据:摆长 L=300"}});

  int stage = 2;
  SetupLessonScreen(frame, stage);
  const float default_length = 300;
  const float L = ParameterPrompt(frame, 1, 1, "摆长L=(250～350) [300]      "_gb, default_length,
                                  [](float v) { return v >= 250 && v <= 350; });
  BeginRun(frame);
  PublishEntry(frame, "L/cm", L);

  // g = 980 cm/s^2.
  const float omega = static_cast<float>(std::pow(980.0 / L, 0.5));
  const float T = static_cast<float>(6.2832 / omega);
  con.Locate(4, 1);
  con.PrintText("周期 T="_gb);
  con.PrintNumber(RoundToPlaces(T, 1), kNewLine);
  PublishResult(frame, "T/s", T);

  // One pixel a centimetre across; heights times 5/12 for the tall mode-2
  // pixel, so the bob keeps to the circle as seen on the screen.
  constexpr double kPivotX = 400, kPivotY = 20;
  const float theta = 0.8726004f;
  float A = static_cast<float>(L * std::cos(static_cast<double>(theta)));
  float dx = 15;
  float previous_drop = 0;
  for (;;) {
    const float end = static_cast<float>(std::cos(static_cast<double>(theta)) * A);
    const float start = static_cast<float>(-std::cos(static_cast<double>(theta)) * A);
    float x = start;
    for (; dx > 0 ? x <= end : x >= end; x = x + dx) {
      const float drop = static_cast<float>(
          std::floor(std::sqrt(static_cast<double>(L) * L - static_cast<double>(x) * x)) * 5 / 12);
      con.DrawLine(kPivotX - 20, kPivotY, kPivotX + 20, kPivotY);
      // The frame before goes first: string and bob in the background colour.
      const double old_x = kPivotX + x - dx, old_y = kPivotY + previous_drop;
      con.DrawLine(kPivotX, kPivotY, old_x, old_y, 0);
      con.DrawCircle(old_x, old_y, 10, 0);
      con.DrawLine(kPivotX, kPivotY, kPivotX + x, kPivotY + drop);
      con.DrawCircle(kPivotX + x, kPivotY + drop, 10);
      previous_drop = drop;
      Pause(frame, 10);
    }
    // x is one step past the last frame drawn: take that frame away.
    const double last_x = kPivotX + x - dx, last_y = kPivotY + previous_drop;
    con.DrawLine(kPivotX, kPivotY, last_x, last_y, 0);
    con.DrawCircle(last_x, last_y, 10, 0);
    A = -A;
    dx = -dx;
    // The keyboard is looked at only between half swings.
    if (!KeyPrompt(frame, kPromptPoll).empty()) return;
  }
}

}  // namespace qm
