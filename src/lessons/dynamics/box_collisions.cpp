// Lesson O: a ball moving diagonally in a box, rebounding elastically from
// its walls with a beep at every hit, until a key is pressed.
#include "shell/lessons.h"

namespace qm {

void LessonBoxCollisions(LessonFrame& frame) {
  Console& con = frame.console();

  ShowExplanationPage(frame, {{3, 8, "高中物理力学微机演示"}, {5, 8, "小球与方框的连续斜碰"}});

  int stage = 2;
  SetupLessonScreen(frame, stage);
  BeginRun(frame);
  con.ClearScreen(ClearKind::TextWindow);
  con.DrawLine(146, 28, 534, 176, 2, LineKind::Box);

  // The wall lines the centre is tested against, and the margin at a hit.
  constexpr float kLeft = 156, kRight = 524, kTop = 32, kBottom = 172, kMargin = 2;
  // Start, step and walls are all even, so the exact tests below are met.
  float x = 340, y = 102;
  float vx = 2, vy = 2;
  for (;;) {
    con.DrawCircle(x, y, 10, 1);
    Pause(frame, 1);  // until the next clock step
    // Tested after drawing, so the turning position is shown first.
    if (x - kMargin == kLeft || x + kMargin == kRight) {
      con.Beep();
      vx = -vx;
    }
    if (y - kMargin == kTop || y + kMargin == kBottom) {
      con.Beep();
      vy = -vy;
    }
    if (!KeyPrompt(frame, kPromptPoll).empty()) return;
    con.DrawCircle(x, y, 10, 0);
    x = x + vx;
    y = y + vy;
  }
}

}  // namespace qm
