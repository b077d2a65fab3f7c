// Lesson Q: a dumbbell pushed up by a force. At the centre it only moves up;
// beside the centre it also turns, while the centre still rises straight.
// Both motions are drawn as stroboscopic pictures.
#include <cmath>

#include "shell/lessons.h"

namespace qm {

namespace {

// A ball of the dumbbell: a filled disc of radius 8. With the default aspect
// of mode 2 its outline spans rows -3..3 around the centre and its inside
// reaches 7, 6 and 5 pixels either side on rows 0, +-1 and +-2. The rod end
// at the centre and earlier positions can cut the inside into pieces, so the
// paint starts from every inside pixel; a start on a painted pixel paints
// nothing.
void DrawBall(Console& con, float x, float y, int colour) {
  con.DrawCircle(x, y, 8, colour);
  constexpr int kInsideHalfWidth[] = {7, 6, 5};
  const int cx = RoundCoord(x), cy = RoundCoord(y);
  for (int dy = -2; dy <= 2; ++dy) {
    const int w = kInsideHalfWidth[dy < 0 ? -dy : dy];
    for (int dx = -w; dx <= w; ++dx) con.PaintRegion(cx + dx, cy + dy, colour, colour);
  }
}

}  // namespace

void LessonTranslationRotation(LessonFrame& frame) {
  Console& con = frame.console();

  ShowExplanationPage(frame, {{3, 8, "高中物理力学微机演示"}, {5, 8, "平动和转动"}});

  int stage = 2;
  SetupLessonScreen(frame, stage);
  BeginRun(frame);

  // Translation: the force acts at the centre C, under the middle of the rod.
  con.DrawLine(110, 158, 130, 158);
  con.DrawLine(110, 158, 120, 148);
  con.DrawLine(130, 158, 120, 148);
  con.Locate(9, 14);
  con.PrintText("C", kNewLine);
  con.Locate(9, 19);
  con.PrintText("F", kNewLine);
  for (float t = 0; t <= 200; t = t + 15) {
    const float y = static_cast<float>(150 - t / 1.5);
    con.DrawLine(60, y, 180, y, 1);
    con.DrawCircle(120, y, 2, 3);
    DrawBall(con, 60, y, 1);
    DrawBall(con, 180, y, 2);
    Pause(frame, 50);
  }
  con.DrawLine(120, 0, 120, 150);
  con.Locate(1, 14);
  con.PrintText("Y", kNewLine);
  Pause(frame, 100);

  // Translation and rotation: the force acts 20 pixels right of the centre.
  // t counts both pixels of travel and degrees of turn; a vertical rod is
  // 60 / 2.4 rows long on each side, as mode-2 pixels are 2.4 times taller
  // than wide.
  con.DrawLine(400, 160, 420, 160);
  con.DrawLine(400, 160, 410, 150);
  con.DrawLine(420, 160, 410, 150);
  con.Locate(9, 48);
  con.PrintText("C", kNewLine);
  con.Locate(9, 54);
  con.PrintText("F", kNewLine);
  for (float t = 0; t <= 200; t = t + 10) {
    const float a = static_cast<float>(t / 57.3);
    const float yc = static_cast<float>(150 - t / 1.5);
    const double c = std::cos(static_cast<double>(a)), s = std::sin(static_cast<double>(a));
    const float xl = static_cast<float>(390 - c * 60);
    const float yl = static_cast<float>(yc + s * 60 / 2.4);
    const float xr = static_cast<float>(c * 60 + 390);
    const float yr = static_cast<float>(yc - s * 60 / 2.4);
    con.DrawLine(xl, yl, xr, yr, 2);
    con.DrawCircle(390, yc, 2, 1);
    DrawBall(con, xl, yl, 1);
    DrawBall(con, xr, yr, 2);
    Pause(frame, 50);
  }
  con.DrawLine(390, 0, 390, 150);
  con.Locate(1, 48);
  con.PrintText("Y", kNewLine);

  KeyPrompt(frame, kPromptExit);
}

}  // namespace qm
