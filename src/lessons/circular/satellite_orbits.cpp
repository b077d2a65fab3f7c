// Lesson K: the orbit of a satellite launched horizontally at the Earth's
// surface with speed V0: a table row of V0, the eccentricity e and the
// semi-major axis A, and the orbit plotted about the Earth's centre. Orbits
// and rows accumulate so the cases can be compared.
#include <cmath>

#include "shell/lessons.h"

namespace qm {

namespace {

void DrawAxes(Console& con) {
  con.DrawLine(440, 25, 440, 100);
  con.Locate(2, 56);
  con.PrintText("Y", kNewLine);
  con.DrawLine(440, 100, 600, 100);
  con.Locate(6, 78);
  con.PrintText("X", kNewLine);
}

}  // namespace

void LessonSatelliteOrbits(LessonFrame& frame) {
  Console& con = frame.console();

  ShowExplanationPage(
      frame,
      {{3, 8, "高中物理力学微机演示"}, {5, 8, "卫星的轨道"}, {7, 2, "参考数据:V0=5;7.9;9;10;11"}});

  int stage = 2;
  SetupLessonScreen(frame, stage);
  DrawAxes(con);
  con.Locate(1, 2);
  con.PrintText(" V0    e      A");
  int row = 2;
  con.DrawCircle(440, 100, 55, 1);  // the Earth, drawn once
  con.Locate(1, 40);
  con.PrintText("参考数据:V0=5;7.9;9;10;11"_gb, kNewLine);

  for (;;) {
    const float default_speed = 10;
    const float V0 = ParameterPrompt(frame, 3, 57, "轨道速度V0= [10]      "_gb, default_speed,
                                     [](float v) { return v >= 5 && v <= 11; });
    BeginRun(frame);
    PublishEntry(frame, "V0/(km/s)", V0);
    // Launched perpendicular to the radius at r0 = 6400 km, GM = 3.9879e14.
    const float v = V0 * 1000;
    const float e = static_cast<float>(std::pow(10.0, 6) * std::pow(static_cast<double>(v), 2) /
                                           (std::pow(10.0, 14) * 3.9879) * 6.4 -
                                       1);
    const float A = static_cast<float>(
        std::floor(std::pow(10.0, 6) / ((1 - static_cast<double>(e)) * 1000) * 6.4));
    con.Locate(row, 2);
    con.PrintNumber(V0, kNewLine);
    con.Locate(row, 8);
    con.PrintNumber(RoundToPlaces(e, 2), kNewLine);
    con.Locate(row, 14);
    con.PrintNumber(A, kNewLine);
    PublishResult(frame, "e", e);
    // The orbit's reach across the screen; a pixel is 100 km.
    PublishResult(frame, "A/px", A);
    DrawAxes(con);

    // The focal polar equation r = A (1 - e^2) / (1 + e cos phi), 100 km a
    // pixel, heights divided by 2.4; a dot a degree, never joined.
    const double e2 = std::pow(static_cast<double>(e), 2);
    for (float phi = 0; phi <= 360; phi = phi + 1) {
      const float phi_r = static_cast<float>(phi / 57.3);
      const float d = static_cast<float>(std::cos(static_cast<double>(phi_r)) * e * 100 + 100);
      const float x =
          static_cast<float>((1 - e2) * std::cos(static_cast<double>(phi_r)) / d * A + 440);
      const float y =
          static_cast<float>((1 - e2) * std::sin(static_cast<double>(phi_r)) / d * A / 2.4 + 100);
      con.DrawLine(x, y, x, y, 1);
    }
    row = row + 1;
    // The table has room for nine rows.
    if (row > 10) return;
    if (KeyPrompt(frame, kPromptEscOrGo) == kEscKey) return;
  }
}

}  // namespace qm
