// Lesson S: the wavefronts an aircraft leaves behind at a given Mach number.
#include "shell/lessons.h"

namespace qm {

namespace {

// Where the aircraft was at instant i. It flies M * 331 / 18.5 pixels an
// instant while every front grows 18, so at M = 1 the fronts meet it nearly,
// not exactly, at the nose. The position is a stored real like every value
// of the lesson, so it is rounded to single precision before it becomes a
// pixel: for a few Mach numbers that moves a centre and its tick by one.
float AircraftX(int i, float M) {
  return static_cast<float>(200 + i * static_cast<double>(M) * 331 / 18.5);
}

}  // namespace

void LessonSupersonicFlight(LessonFrame& frame) {
  Console& con = frame.console();
  ShowExplanationPage(
      frame,
      {{3, 8, "高中物理力学微机演示"}, {5, 8, "超音速飞行"}, {7, 8, "参考数据:马赫数M=0;0.5;1;2"}});

  int stage = 2;
  SetupLessonScreen(frame, stage);
  // The printed default is 0, which an empty entry gives by itself.
  const float M = ParameterPrompt(frame, 1, 1, "马赫数(飞机速度/音速)=(0-2) [0]      "_gb,
                                  std::nullopt, [](float v) { return v >= 0 && v <= 2; });
  BeginRun(frame);
  PublishEntry(frame, "M", M);

  // Oldest front first: the one sent out at instant i has grown for 10 - i
  // more instants than the last one.
  for (int i = 0; i <= 10; ++i) {
    con.DrawCircle(AircraftX(i, M), 100, 190 - 18 * i);
    Pause(frame, 100);
  }

  con.DrawLine(0, 100, 600, 100);
  con.Locate(7, 76);
  con.PrintText("X", kNewLine);
  for (int i = 0; i <= 10; ++i) {
    const float x = AircraftX(i, M);
    con.DrawLine(x, 95, x, 105);
  }

  KeyPrompt(frame, kPromptExit);
}

}  // namespace qm
