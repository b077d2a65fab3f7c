// Lesson V: a wave running to a wall, its reflection and their sum, a
// standing wave, at five instants of one period.
#include <cmath>
#include <vector>

#include "shell/lessons.h"

namespace qm {

namespace {

// The degrees-per-radian constant as the program stores it.
constexpr float kDegPerRad = 57.3f;

// The incident wave (amplitude 30, wavelength 400, period 0.1) at distance q.
float Wave(float T, float q) {
  const double angle = (10.0 * T - q / 400.0) * 360 / kDegPerRad;
  return static_cast<float>(100 - 30 * std::cos(angle));
}

void DrawFrame(Console& con) {
  con.DrawLine(10, 100, 640, 100);
  con.Locate(6, 80);
  con.PrintText("X", kNewLine);
  con.DrawLine(10, 160, 10, 30);
  con.Locate(2, 5);
  con.PrintText("Y", kNewLine);
  con.DrawLine(610, 160, 610, 12);  // the wall
  for (int i = 1; i <= 6; ++i) con.DrawLine(100 * i + 10, 95, 100 * i + 10, 105);
}

}  // namespace

void LessonStandingWave(LessonFrame& frame) {
  Console& con = frame.console();
  // Too long for the rest of row 6: it starts on row 7.
  ShowExplanationPage(frame, {{3, 8, "高中物理力学微机演示"},
                              {5, 8, "驻波"},
                              {6, 8, "参考数据:振幅A=30;频率N=200;周期P=0.1"}});

  int stage = 2;
  SetupLessonScreen(frame, stage);
  BeginRun(frame);
  std::vector<float> X(1001), Y1(1001), Y2(1001), Y3(1001);

  // Any key during a curve ends the lesson at once.
  auto step = [&](float x, float y) {
    con.DrawLineTo(x, y);
    if (!KeyPrompt(frame, kPromptPoll).empty()) return false;
    Pause(frame, 1);
    return true;
  };

  // Quarter periods, added up in single precision: the fifth sum is exactly
  // the stored 0.1, so the last frame is drawn.
  for (float T = 0; T <= 0.1f; T = T + 0.025f) {
    DrawFrame(con);
    con.Locate(2, 20);
    con.PrintText("周期P=0.1"_gb, kNewLine);
    con.SetPixel(10, 100 - 30 * std::cos(3600.0 * T / kDegPerRad));
    con.Locate(2, 56);
    con.PrintText("t=");
    con.PrintNumber(T, kNewLine);

    for (int q = 0; q <= 600; q += 2) {
      X[q] = static_cast<float>(q + 10);
      Y1[q] = Wave(T, static_cast<float>(q));
      if (!step(X[q], Y1[q])) return;
    }

    // The reflection runs back from the wall.
    con.SetPixel(610, 100 - 30 * std::cos((3600.0 * T - 540) / kDegPerRad));
    for (int q = 0; q <= 600; q += 2) {
      X[q] = static_cast<float>(610 - q);
      Y2[q] = Wave(T, static_cast<float>(q));
      if (!step(X[q], Y2[q])) return;
    }

    // Both waves at the same screen x, added.
    con.SetPixel(10, 100 - 30 * std::cos(3600.0 * T / kDegPerRad));
    for (int q = 0; q <= 600; q += 2) {
      X[q] = static_cast<float>(q + 10);
      Y3[q] = static_cast<float>(static_cast<double>(Y1[q]) + Y2[600 - q] - 100);
      if (!step(X[q], Y3[q])) return;
    }

    con.ClearScreen(ClearKind::TextWindow);
  }

  KeyPrompt(frame, kPromptExit);
}

}  // namespace qm
