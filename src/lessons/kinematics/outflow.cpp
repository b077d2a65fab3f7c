// Lesson R: a tank drains through a small hole in its side wall; at regular
// moments the water level and the jet leaving the hole are drawn, the jets
// growing shorter as the level sinks.
#include <cmath>

#include "shell/lessons.h"

namespace qm {

void LessonOutflow(LessonFrame& frame) {
  Console& con = frame.console();

  ShowExplanationPage(frame, {{3, 8, "高中物理力学微机演示"}, {5, 8, "小孔出流"}});

  int stage = 2;
  SetupLessonScreen(frame, stage);

  // The model works in pixels: one pixel is one metre, y grows downwards.
  const float surface0_y = 40;
  const float hole_y = 100;
  const float hole_size = 10;
  const float tank_size = 120;

  con.DrawLine(40, 160, 600, 160, 3);   // floor
  con.DrawLine(100, 20, 100, 160, 3);   // left wall
  con.DrawLine(280, 22, 280, 95, 3);    // right wall above the hole
  con.DrawLine(280, 105, 280, 160, 3);  // right wall below the hole
  con.DrawLine(100, 40, 280, 40, 3);    // the water at the start
  con.DrawLine(520, 100, 520, 160);     // post

  // The square root of the height above the hole falls linearly in time.
  BeginRun(frame);
  PublishSeriesColumns(frame, {"t/s", "h/m", "v/(m/s)"});
  const double sqrt_fall_rate = std::sqrt(19.6) * hole_size / tank_size;
  for (float tau = 0; tau <= 20; tau = tau + 2) {
    const float u = static_cast<float>(std::sqrt(static_cast<double>(hole_y) - surface0_y) -
                                       sqrt_fall_rate * tau);
    const float surface_y =
        static_cast<float>(160 - static_cast<double>(u) * u - hole_y + surface0_y);
    if (surface_y > hole_y) break;  // the tank has drained to the hole
    con.DrawLine(100, surface_y, 280, surface_y, 1);

    const float v = static_cast<float>(std::sqrt((static_cast<double>(hole_y) - surface_y) * 19.6));
    // The water stands hole_y - surface_y metres above the hole.
    PublishStep(frame, {tau, static_cast<float>(static_cast<double>(hole_y) - surface_y), v});
    // The jet's first line runs from the level's right end down to the hole.
    for (float s = 0; s <= 20; s = s + 0.5f) {
      const float x = static_cast<float>(280 + static_cast<double>(v) * s);
      const float y = static_cast<float>(100 + 4.9 * (static_cast<double>(s) * s));
      if (y - 160 > 2) break;  // the jet has reached the floor
      con.DrawLineTo(x, y, 1);
    }
    Pause(frame, 50);
  }

  con.DrawLine(280, 120, 520, 120);  // shelf from the tank wall to the post
  KeyPrompt(frame, kPromptExit);
}

}  // namespace qm
