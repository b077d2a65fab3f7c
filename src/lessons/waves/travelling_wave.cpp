// Lesson U: the waveform of a simple harmonic travelling wave.
#include <cmath>

#include "shell/lessons.h"

namespace qm {

void LessonTravellingWave(LessonFrame& frame) {
  Console& con = frame.console();
  // Too long for the rest of row 6: it starts on row 7 and wraps onto row 8.
  ShowExplanationPage(frame, {{3, 8, "高中物理力学微机演示"},
                              {5, 8, "简谐波的波形"},
                              {6, 8, "参考数据:振幅A=30;频率N=200;周期P=0.1;位相角B=0,90,180"}});

  int stage = 2;
  SetupLessonScreen(frame, stage);
  con.Locate(1, 2);
  con.PrintText("振幅A=30"_gb, kNewLine);
  const float lambda = ParameterPrompt(frame, 2, 2, "波长λ=(100～300) [200]      "_gb, 200.0f,
                                       [](float v) { return v >= 100 && v <= 300; });
  // Compared as stored, so that 0.05 and 0.2 themselves are accepted.
  const float f = ParameterPrompt(frame, 1, 40, "周期f=(0.05～0.2) [0.1]      "_gb, 0.1f,
                                  [](float v) { return v >= 0.05f && v <= 0.2f; });
  const float B = ParameterPrompt(frame, 2, 40, "位相角B=(0～180) [0]      "_gb, std::nullopt,
                                  [](float v) { return v >= 0 && v <= 180; });
  BeginRun(frame);
  PublishEntry(frame, "lambda/px", lambda);
  PublishEntry(frame, "f/s", f);
  PublishEntry(frame, "B/deg", B);
  // The wave's shape along x at one moment, not a motion in time.
  PublishSeriesColumns(frame, {"x/px", "y/px"});

  con.DrawLine(20, 100, 570, 100);
  con.DrawLine(20, 160, 20, 50);
  con.Locate(7, 75);
  con.PrintText("t", kNewLine);
  con.Locate(3, 2);
  con.PrintText("X", kNewLine);
  con.SetPixel(20, 120);

  // The waveform is shown at the instant T = 0, where the period drops out.
  const float T = 0;
  const float A = 40;
  constexpr float kDegPerRad = 57.3f;
  for (float x = 0; x <= 550; x = x + 2) {
    const float px = x + 20;
    const double phase_deg =
        (static_cast<double>(f) * T - x / static_cast<double>(lambda)) * 360 + B;
    const float y = static_cast<float>(100 - A * std::cos(phase_deg / kDegPerRad));
    con.DrawLineTo(px, y);
    PublishStep(frame, {x, static_cast<float>(100 - static_cast<double>(y))});
    Pause(frame, 5);
  }

  KeyPrompt(frame, kPromptExit);
}

}  // namespace qm
