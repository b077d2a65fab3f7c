// Lesson E: an oblique throw in vacuum and in a medium with drag proportional
// to the velocity, plotted on one graph, with the peak heights and ranges.
#include <cmath>
#include <vector>

#include "shell/lessons.h"

namespace qm {

namespace {

// A point in metres on the graph: one pixel per metre across, half a pixel
// per metre up, the launch point at (40, 130).
double PixelX(float x_m) { return 40.0 + x_m; }
double PixelY(float y_m) { return 130.0 - y_m / 2.0; }

}  // namespace

void LessonObliqueThrow(LessonFrame& frame) {
  Console& con = frame.console();

  ShowExplanationPage(frame, {{3, 8, "高中物理力学微机演示"},
                              {5, 8, "真空及介质中的斜抛运动"},
                              {6, 8, "参考数据:初速V0=70;抛射角C=45;质量M=1;阻力系数K=0.2"}});

  int stage = 2;
  SetupLessonScreen(frame, stage);
  const float v0 = ParameterPrompt(frame, 1, 8, "初速V0=(50～70) [70]      "_gb, 70.0f,
                                   [](float v) { return v > 49 && v < 71; });
  const float c_deg = ParameterPrompt(frame, 2, 8, "抛射角C=(30～60) [45]      "_gb, 45.0f,
                                      [](float v) { return v > 29 && v < 61; });
  BeginRun(frame);
  PublishEntry(frame, "V0/(m/s)", v0);
  PublishEntry(frame, "C/deg", c_deg);

  con.DrawLine(40, 130, 580, 130);
  con.DrawLine(40, 20, 40, 130);
  for (int i = 1; i <= 5; ++i) con.DrawLine(40 + 96 * i, 130, 40 + 96 * i, 125);
  // The labels follow the text grid, not the scale of the graph.
  for (int j = 0; j <= 4; ++j) {
    con.Locate(9, 12 * j + 15);
    con.PrintNumber(static_cast<float>(100 * j + 100), kNewLine);
  }
  for (int i = 1; i <= 4; ++i) con.DrawLine(40, 130 - 26 * i, 45, 130 - 26 * i);
  for (int n = 0; n <= 4; n += 2) {
    con.Locate(static_cast<int>(std::nearbyint(8 - 3.3 * n / 2)), 1);
    con.PrintNumber(static_cast<float>(50 * n), kNewLine);
  }
  con.Locate(9, 75);
  con.PrintText("X", kNewLine);
  con.Locate(1, 6);
  con.PrintText("Y", kNewLine);

  // Angles go to radians by 57.3 in this lesson.
  const double c_rad = c_deg / 57.3;
  const double vx = v0 * std::cos(c_rad);
  const double vy = v0 * std::sin(c_rad);
  auto vacuum_x = [&](int t) { return static_cast<float>(vx * t / 4); };
  auto vacuum_y = [&](int t) {
    const double tau = t / 4.0;
    return static_cast<float>(vy * tau - 4.9 * tau * tau);
  };

  // The vacuum chain goes on down to 5 m below the launch level.
  PublishSeriesColumns(frame, {"t/s", "x_vacuum/m", "y_vacuum/m", "x_medium/m", "y_medium/m"});
  for (int t = 0; t <= 1450; ++t) {
    const float y = vacuum_y(t);
    if (y < -5) break;
    PublishStep(frame, {static_cast<float>(t / 4.0), vacuum_x(t), y});
    con.DrawCircle(PixelX(vacuum_x(t)), PixelY(y), 3, 1);
  }
  Pause(frame, 50);

  // The tests keep M and k away from zero: the medium model divides by both.
  const float mass = ParameterPrompt(frame, 1, 34, "小球质量M=(0.6～1) [1]      "_gb, 1.0f,
                                     [](float v) { return v > 0.59f && v < 1.1f; });
  const float k = ParameterPrompt(frame, 2, 34, "阻力系数k=(.1～.2) [.2]      "_gb, 0.2f,
                                  [](float v) { return v > 0.09f && v < 0.21f; });
  PublishEntry(frame, "M/kg", mass);
  PublishEntry(frame, "k/(kg/s)", k);

  const double m_over_k = static_cast<double>(mass) / k;
  const double k_over_m = static_cast<double>(k) / mass;
  const float p = static_cast<float>(vy * m_over_k + 9.8 * m_over_k * m_over_k);
  auto medium_x = [&](double s) {
    return static_cast<float>(vx * m_over_k * (1 - std::exp(-k_over_m * s / 4)));
  };
  auto medium_y = [&](int t) {
    return static_cast<float>(p * (1 - std::exp(-k_over_m * t / 4)) -
                              static_cast<double>(mass) / (4.0 * k) * 9.8 * t);
  };
  for (int t = 0; t <= 50; ++t) {
    const float y = medium_y(t);
    if (y < -4) break;
    PublishStepAt(frame, t, 0, {static_cast<float>(t / 4.0)});
    PublishStepAt(frame, t, 3, {medium_x(t), y});
    con.DrawCircle(PixelX(medium_x(t)), PixelY(y), 3, 2);
  }

  std::vector<float> vacuum_h(101, 0.0f);
  std::vector<float> medium_h(101, 0.0f);
  for (int t = 1; t <= 50; ++t) {
    vacuum_h[t] = vacuum_y(t);
    medium_h[t] = medium_y(t);
  }
  // The peaks are the highest samples, gathered in index 1.
  for (int t = 2; t <= 50; ++t) {
    if (vacuum_h[t] > vacuum_h[1]) vacuum_h[1] = vacuum_h[t];
    if (medium_h[t] > medium_h[1]) medium_h[1] = medium_h[t];
  }
  con.Locate(1, 63);
  con.PrintText("真空升高="_gb);
  con.PrintNumber(RoundToPlaces(vacuum_h[1], 1), kNewLine);
  con.Locate(2, 63);
  con.PrintText("介质升高="_gb);
  con.PrintNumber(RoundToPlaces(medium_h[1], 1), kNewLine);

  // The vacuum range is taken at the first sample at or below the ground.
  int tv = 51;
  for (int t = 1; t <= 50; ++t) {
    if (vacuum_h[t] <= 0) {
      tv = t;
      break;
    }
  }
  const float vacuum_range = static_cast<float>(vx * tv / 4);

  // The medium landing is searched in tenths of a sample against the nearest
  // sample, and the range taken at the search value itself.
  float s = 1;
  while (s <= 50) {
    if (medium_h[static_cast<std::size_t>(std::nearbyint(s))] <= 0) break;
    s = s + 0.1f;
  }
  const float medium_range = medium_x(s);

  con.Locate(3, 63);
  con.PrintText("真空射程="_gb);
  con.PrintNumber(RoundToPlaces(vacuum_range, 1), kNewLine);
  con.Locate(4, 63);
  con.PrintText("介质射程="_gb);
  con.PrintNumber(RoundToPlaces(medium_range, 1), kNewLine);
  PublishResult(frame, "H_vacuum/m", vacuum_h[1]);
  PublishResult(frame, "H_medium/m", medium_h[1]);
  PublishResult(frame, "R_vacuum/m", vacuum_range);
  PublishResult(frame, "R_medium/m", medium_range);
  KeyPrompt(frame, kPromptExit);
}

}  // namespace qm
