// Lesson T: two harmonic oscillations, then their sum (beats when the
// frequencies are close).
#include <cmath>
#include <vector>

#include "shell/lessons.h"

namespace qm {

namespace {

// The degrees-per-radian constant as the program stores it. The samples fall
// thousands of radians apart, so the aliased curve on the screen depends on
// this exact value.
constexpr float kDegPerRad = 57.3f;
constexpr int kSamples = 560;

void DrawAxes(Console& con) {
  con.DrawLine(10, 100, 640, 100);
  con.Locate(7, 80);
  con.PrintText("T", kNewLine);
  con.DrawLine(10, 150, 10, 36);
  con.Locate(2, 3);
  con.PrintText("X", kNewLine);
}

float Oscillation(float N, float t) {
  // The angle is formed in double precision: it reaches millions of radians.
  const double angle = static_cast<double>(N) * 360 * t / kDegPerRad;
  return static_cast<float>(100 - 20 * std::cos(angle));
}

// Draws samples 0..560 of `y` from LastPoint on, one a timer step. Returns
// false when a key came, which ends the lesson.
// Each curve's samples go into the series' `column` as heights above the
// axis; the first curve also gives each row its sample number.
bool DrawCurve(LessonFrame& frame, const std::vector<float>& X, const std::vector<float>& y,
               int column) {
  Console& con = frame.console();
  for (int t = 0; t <= kSamples; ++t) {
    con.DrawLineTo(X[t], y[t]);
    const float height = static_cast<float>(100 - static_cast<double>(y[t]));
    if (column == 1)
      PublishStep(frame, {static_cast<float>(t), height});
    else
      PublishStepAt(frame, t, column, {height});
    if (!KeyPrompt(frame, kPromptPoll).empty()) return false;
    Pause(frame, 1);
  }
  return true;
}

}  // namespace

void LessonBeats(LessonFrame& frame) {
  Console& con = frame.console();
  // Too long for the rest of row 6: it starts on row 7 and wraps onto row 8.
  ShowExplanationPage(frame, {{3, 8, "高中物理力学微机演示"},
                              {5, 8, "谐振和拍"},
                              {6, 8, "参考数据:谐振:N1,N2=200,300;拍:N1,N2=800,860"}});

  int stage = 2;
  SetupLessonScreen(frame, stage);
  con.SetPixel(10, 80);
  con.Locate(1, 1);
  con.PrintText("参考数据:谐振:N1,N2=200,300;拍:N1,N2=800,860"_gb, kNewLine);
  const float N1 =
      ParameterPrompt(frame, 2, 5, "频率N1= [800]      "_gb, 800.0f, [](float v) { return v > 0; });
  const float N2 =
      ParameterPrompt(frame, 3, 5, "频率N2= [860]      "_gb, 860.0f, [](float v) { return v > 0; });

  std::vector<float> X(1001), Y1(1001), Y2(1001), Y3(1001);
  BeginRun(frame);
  PublishEntry(frame, "N1/Hz", N1);
  PublishEntry(frame, "N2/Hz", N2);
  PublishSeriesColumns(frame, {"T/sample", "X1/px", "X2/px", "X1+X2/px"});
  DrawAxes(con);

  // Every curve starts at (10, 80), where the cosine of 0 puts it.
  con.SetPixel(10, 80);
  for (int t = 0; t <= kSamples; ++t) {
    X[t] = static_cast<float>(t + 10);
    Y1[t] = Oscillation(N1, static_cast<float>(t));
  }
  if (!DrawCurve(frame, X, Y1, 1)) return;

  con.SetPixel(10, 80);
  for (int t = 0; t <= kSamples; ++t) Y2[t] = Oscillation(N2, static_cast<float>(t));
  if (!DrawCurve(frame, X, Y2, 2)) return;

  KeyPrompt(frame, kPromptContinue);

  con.ClearScreen(ClearKind::TextWindow);
  con.SetPixel(10, 80);
  for (int t = 0; t <= kSamples; ++t) {
    X[t] = static_cast<float>(t + 10);
    Y3[t] = static_cast<float>(static_cast<double>(Y1[t]) + Y2[t] - 100);
  }
  if (!DrawCurve(frame, X, Y3, 3)) return;

  DrawAxes(con);
  KeyPrompt(frame, kPromptExit);
}

}  // namespace qm
