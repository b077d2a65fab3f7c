// Lesson A: a cart driving with initial speed V0 and constant acceleration a,
// leaving a mark and the elapsed time and distance once per simulated second.
#include <array>
#include <cmath>

#include "shell/lessons.h"

namespace qm {

void LessonUniformAcceleration(LessonFrame& frame) {
  Console& con = frame.console();

  ShowExplanationPage(frame, {{3, 8, "高中物理力学微机演示"},
                              {5, 8, "匀加速直线运动 "},
                              {6, 2, "请按照以下提示,键入相应的初始条件"},
                              {7, 2, "(1)匀速运动:V0=40(m/S);"},
                              {8, 2, "(2)匀加速运动:V0=12(m/S),a=4(m/S^2)"}});

  int stage = 2;
  SetupLessonScreen(frame, stage);
  const float v0 = ParameterPrompt(frame, 2, 5, "V0(0～100) [40]      "_gb, 40.0f,
                                   [](float v) { return v > 0; });
  const float a = ParameterPrompt(frame, 3, 5, "a=(0～3) [0]      "_gb, std::nullopt,
                                  [](float v) { return v >= 0; });
  BeginRun(frame);
  PublishEntry(frame, "V0/(m/s)", v0);
  PublishEntry(frame, "a/(m/s^2)", a);
  PublishSeriesColumns(frame, {"t/s", "X/m"});

  // The cart, drawn once and captured as a sprite. After a few refused
  // entries the accepted one can stand where the cart is drawn; the box is
  // cleared first so that no digit rides along with the cart.
  con.DrawLine(96, 150, 136, 166, 0, LineKind::FilledBox);
  con.DrawLine(96, 150, 126, 160, -1, LineKind::FilledBox);
  con.DrawLine(126, 155, 136, 160, -1, LineKind::FilledBox);
  con.DrawCircle(101, 160, 6);
  con.DrawCircle(131, 160, 6);
  ImageArray cart(251);
  con.CaptureImage(96, 150, 136, 166, cart);
  con.ClearScreen(ClearKind::TextWindow);

  con.Locate(2, 5);
  con.PrintText("V0=");
  con.PrintNumber(v0);
  con.PrintText("   a=");
  con.PrintNumber(a, kNewLine);

  std::array<float, 201> s{};
  for (int t = 0; t <= 50; ++t)
    s[t] = static_cast<float>(static_cast<double>(v0) * t + static_cast<double>(a) * t * t / 2);

  con.DrawLine(5, 100, 639, 100);
  // The 41-pixel cart fits on the screen only while its left edge is at
  // x <= 599, so the run also ends where the next position would not fit.
  constexpr int kLastCartX = 640 - 41;
  for (int t = 0; t <= 50; ++t) {
    const double pos = static_cast<double>(s[t]) + 20;
    if (pos > 610) break;
    const int x = RoundCoord(pos);
    if (x > kLastCartX) break;
    PublishStep(frame, {static_cast<float>(t), s[t]});
    con.PutImageXor(x, 85, cart);
    Pause(frame, 20);
    con.PutImageXor(x, 85, cart);
    con.DrawLine(5, 100, 639, 100);
    con.DrawCircle(x, 100, 2);
    con.Locate(4, 1);
    con.PrintText("t", kNewLine);
    con.Locate(5, 1);
    con.PrintText("X", kNewLine);
    const int c = RoundCoord(static_cast<double>(s[t]) / 8 + 2);
    con.Locate(4, c);
    con.PrintNumber(static_cast<float>(t), kNewLine);
    con.Locate(5, c);
    con.PrintNumber(std::floor(s[t]), kNewLine);
    PublishResult(frame, "t_last/s", static_cast<float>(t));
    PublishResult(frame, "X_last/m", std::floor(s[t]));
  }
  KeyPrompt(frame, kPromptExit);
}

}  // namespace qm
