// Lesson L: a satellite running round the Earth on a circular orbit seen
// obliquely, step after step until a key is pressed.
#include <cmath>

#include "shell/lessons.h"

namespace qm {

void LessonMovingSatellite(LessonFrame& frame) {
  Console& con = frame.console();

  ShowExplanationPage(frame, {{3, 8, "高中物理力学微机演示"}, {5, 8, "运动的卫星"}});

  int stage = 2;
  SetupLessonScreen(frame, stage);
  BeginRun(frame);

  // The satellite: a filled disc captured as a 21x11 sprite, its centre 10
  // right of and 5 below the sprite's corner.
  ImageArray SatelliteImage(20);
  con.DrawCircle(40, 100, 8, 2);
  con.PaintRegion(40, 100, 2, 2);
  con.CaptureImage(30, 95, 50, 105, SatelliteImage);
  con.ClearScreen(ClearKind::TextWindow);

  con.DrawCircle(320, 100, 20, 1);  // the Earth
  con.PaintRegion(320, 100, 1, 1);
  // The orbit, a circle of radius 280 tilted so that it looks half as high
  // as wide: 5/24 of the width on the tall mode-2 pixel.
  con.DrawCircle(320, 100, 280, 3, 0.2083333);

  // Lower half left to right, upper half right to left, for ever. The
  // sprite's corner stays within x 32..592 and y 37.7..154.3, so it always
  // fits on the screen.
  float s = 1;
  float R = 280;
  for (;;) {
    for (float x = -R; s > 0 ? x <= R : x >= R; x = x + s) {
      const float y = static_cast<float>(
          std::sqrt(static_cast<double>(R) * R - static_cast<double>(x) * x) * s * 5 / 24);
      con.PutImageXor(x + 312.0, y + 96.0, SatelliteImage);
      if (!KeyPrompt(frame, kPromptPoll).empty()) return;
      Pause(frame, 20);
      // The second put takes the satellite away and restores the orbit line.
      con.PutImageXor(x + 312.0, y + 96.0, SatelliteImage);
    }
    R = -R;
    s = -s;
  }
}

}  // namespace qm
